// A notifying entity of the usual shape for the platform tests: one plain attribute and one
// collection whose missing members read as 0, and a reactor that writes what it sees to a log.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace QorTest {

class Sample : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onValue() {}
    virtual void onMember(const std::string&) {}
  };

  explicit Sample(Qor::Name name = "sample")
      : Qor::Entity(std::move(name)),
        member_([this](const std::string& k) { notifiees_.notify(&Notifiee::onMember, k); }, 0U) {}

  U32 value() const { return value_; }
  void valueIs(U32 v) { Qor::assignAndNotify(value_, v, notifiees_, &Notifiee::onValue); }
  const Qor::OrderedMap<std::string, U32>& member() const { return member_; }
  U32 member(const std::string& k) const { return member_.value(k); }
  void memberIs(const std::string& k, U32 v) { member_.set(k, v); }
  void memberDel(const std::string& k) { member_.del(k); }
  void memberDelAll() { member_.delAll(); }

  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  U32 value_ = 0;
  Qor::OrderedMap<std::string, U32> member_;
};

using Log = std::vector<std::string>;

// Logs "<tag>:value=<v>", "<tag>:member <key>" and "<tag>:notifier"; optional actions run after.
class QorSample : public Qor::Reactor<Sample> {
 public:
  QorSample(const Qor::PtrInterface* owner, const Qor::Ptr<Sample>& sample, std::string tag, Log* log)
      : Qor::Reactor<Sample>(owner, sample), tag_(std::move(tag)), log_(log) {}

  void onValue() override {
    log_->push_back(tag_ + ":value=" + std::to_string(notifier()->value()));
    if (onValueDo) onValueDo();
  }
  void onMember(const std::string& k) override {
    log_->push_back(tag_ + ":member " + k);
    if (onMemberDo) onMemberDo(k);
  }
  void onNotifier() override { log_->push_back(tag_ + ":notifier"); }

  std::function<void()> onValueDo;
  std::function<void(const std::string&)> onMemberDo;

 private:
  std::string tag_;
  Log* log_;  // not owned
};

// An owner whose notification is on, as the generated creators leave it.
struct ActiveOwner : Qor::Entity {
  ActiveOwner() { hasNotificationActiveIs(true); }
};

}  // namespace QorTest
