/*
 * Holds the VNI helper's verification hook, which only writes a trace.
 */
#include "vxlan/VornMactIxoHelperVni.h"

#include "vxlan/VxlanTrace.h"

namespace Hardware::VornMact {

void VornMactIxoHelperVni::verifyHwVni() { QTRACE(vxlanTrace(), 5, "VornMactIxoHelperVni::verifyHwVni"); }

}  // namespace Hardware::VornMact
