// The agent's interrupt data: which chip interrupts it has enabled, and when each interrupt of
// each chip was last reported. The chip interrupt service writes the reported times.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Vorn::Interrupts {

using VornInterruptId = U32;

// One interrupt of one chip.
struct VornInterruptData {
  std::string fapName;
  VornInterruptId interruptId = 0;

  friend bool operator==(const VornInterruptData&, const VornInterruptData&) = default;
  friend auto operator<=>(const VornInterruptData&, const VornInterruptData&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VornInterruptData& d) {
    return os << "VornInterruptData(" << d.fapName << ", " << d.interruptId << ")";
  }
};

}  // namespace Vorn::Interrupts

template <>
struct std::hash<Vorn::Interrupts::VornInterruptData> {
  std::size_t operator()(const Vorn::Interrupts::VornInterruptData& d) const noexcept {
    return std::hash<std::string>{}(d.fapName) ^ (std::hash<U32>{}(d.interruptId) * 0x9E3779B97F4A7C15ULL);
  }
};

namespace Vorn::Interrupts {

class AgentInterruptData : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onInterrupt(VornInterruptId) {}
    virtual void onInterruptLastReportedTime(const VornInterruptData&) {}
  };

  explicit AgentInterruptData(Qor::Name name);
  const char* fwkType() const override { return "Vorn::Interrupts::AgentInterruptData"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Interrupt id to enabled; a missing id reads as not enabled.
  const Qor::OrderedMap<VornInterruptId, bool>& interrupt() const { return interrupt_; }
  bool interrupt(VornInterruptId id) const { return interrupt_.value(id); }
  void interruptIs(VornInterruptId id, bool enabled) { interrupt_.set(id, enabled); }

  // Interrupt record to the time it was last reported. An absent record, or the time 0.0,
  // means nothing reported.
  const Qor::HashMap<VornInterruptData, Qor::Seconds>& interruptLastReportedTime() const {
    return interruptLastReportedTime_;
  }
  const Qor::Seconds* interruptLastReportedTime(const VornInterruptData& d) const {
    return interruptLastReportedTime_.find(d);
  }
  void interruptLastReportedTimeIs(const VornInterruptData& d, Qor::Seconds t) { interruptLastReportedTime_.set(d, t); }
  void interruptLastReportedTimeDel(const VornInterruptData& d) { interruptLastReportedTime_.del(d); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<VornInterruptId, bool> interrupt_;
  Qor::HashMap<VornInterruptData, Qor::Seconds> interruptLastReportedTime_;
};

}  // namespace Vorn::Interrupts
