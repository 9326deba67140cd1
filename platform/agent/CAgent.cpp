/*
 * Gives three base attributes as text by name; cellId is written in decimal, so an unset one gives
 * "0".
 */
#include "platform/agent/CAgent.h"

namespace AgentBase {

std::string CAgent::attributeString(std::string_view attribute) const {
  if (attribute == "agentLodexName") return agentLodexName_;
  if (attribute == "cellId") return std::to_string(cellId_);
  if (attribute == "cellPath") return cellPath_;
  return {};
}

}  // namespace AgentBase
