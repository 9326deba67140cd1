// The VNI helper of the forwarding-abstraction layer's VNI machine: a named helper holding the
// helper VNI configuration ("config", written by the layer) and status ("status", written by
// the chip side), both made with the helper.
#pragma once

#include "platform/ixo/IxoBaseHelper.h"
#include "platform/ixo/IxoHelperVniConfig.h"
#include "platform/ixo/IxoHelperVniStatus.h"
#include "platform/qor/Entity.h"

namespace IxoHelper {

class IxoHelperVni : public Qor::Entity, public Ixo::IxoBaseHelper {
 public:
  explicit IxoHelperVni(Qor::Name name);
  ~IxoHelperVni() override;
  const char* fwkType() const override { return "IxoHelper::IxoHelperVni"; }

  virtual void verifyHwVni() {}
  virtual void configDel() { config_ = nullptr; }
  // Creator: keeps the configuration when it has that name.
  virtual void configIs(const Qor::Name& name);
  virtual void statusDel() { status_ = nullptr; }
  // Creator: keeps the status when it has that name.
  virtual void statusIs(const Qor::Name& name);
  virtual void initializedIs(bool value) { initialized_ = value; }

  const Qor::Ptr<IxoHelperVniConfig>& config() const { return config_; }
  const Qor::Ptr<IxoHelperVniStatus>& status() const { return status_; }
  bool initialized() const { return initialized_; }

 private:
  Qor::Ptr<IxoHelperVniConfig> config_;
  Qor::Ptr<IxoHelperVniStatus> status_;
  bool initialized_ = false;
};

}  // namespace IxoHelper
