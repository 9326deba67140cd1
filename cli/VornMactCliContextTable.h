// Diagnostic request contexts keyed by their cmdVersion, walked in increasing key order. The
// two tables of the agent commands, running requests (VornMactCliResponse) and parked ones
// (VornMactCliRequest), have this shape.
#pragma once

#include "cli/VornMactCliContext.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Ptr.h"

namespace Hardware::VornMact {

class VornMactCliContextTable : public Qor::PtrInterface {
 public:
  using CliContexts = Qor::OrderedMap<U64, VornMactCliContext>;

  const CliContexts& cliContext() const { return cliContext_; }
  // The context of a key, or the default context when there is none.
  VornMactCliContext cliContext(U64 key) const { return cliContext_.value(key); }
  // Inserts the context under its cmdVersion, or overwrites the one stored there.
  void cliContextIs(const VornMactCliContext& context) { cliContext_.set(context.cmdVersion, context); }
  void cliContextDel(U64 key) { cliContext_.del(key); }
  std::size_t cliContextCount() const { return cliContext_.size(); }

 private:
  CliContexts cliContext_;
};

}  // namespace Hardware::VornMact
