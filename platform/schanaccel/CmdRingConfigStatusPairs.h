// The command rings a ring state machine serves: ring configurations in registration order,
// each paired with the ring status that reports its completions. Registering a configuration
// and pairing it with a status each notify onPairs, so that rings registered after the ring
// machinery was made are served too.
#pragma once

#include <vector>

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"

namespace SchanAccel {

class CmdRingConfigStatusPairs : public Qor::Entity {
 public:
  struct Pair {
    Qor::Ptr<CmdRingConfig> config;
    Qor::Ptr<CmdRingStatus> status;
  };

  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onPairs() {}
  };

  explicit CmdRingConfigStatusPairs(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::CmdRingConfigStatusPairs"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Registers a configuration after those registered before; again changes nothing.
  void configEnq(const Qor::Ptr<CmdRingConfig>& config);
  // Pairs a registered configuration with its status.
  void statusIs(const Qor::Ptr<CmdRingConfig>& config, const Qor::Ptr<CmdRingStatus>& status);
  Qor::Ptr<CmdRingStatus> status(const Qor::Ptr<CmdRingConfig>& config) const;
  const std::vector<Pair>& pairs() const { return pairs_; }
  U32 configCount() const { return static_cast<U32>(pairs_.size()); }

 private:
  Pair* find(const Qor::Ptr<CmdRingConfig>& config);
  mutable Qor::NotifierList<Notifiee> notifiees_;
  std::vector<Pair> pairs_;
};

inline Qor::Ptr<CmdRingConfigStatusPairs> cmdRingConfigStatusPairsFactory(const Qor::Name& name) {
  return Qor::makePtr<CmdRingConfigStatusPairs>(name);
}

}  // namespace SchanAccel
