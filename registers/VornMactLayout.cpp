/*
 * Builds the text for the layout templates' trace lines and fatal stops, kept out of the header so
 * that inlined accessors carry only a call. Layout::trace checks the level before it calls
 * traceOp; the fatal helpers never return, so callers continue as if the check held.
 */
#include "registers/VornMactLayout.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace Hardware::VornMactLayout {

void traceOp(const char* className, Op op, const char* fieldName, const char* typeName, const AsicUtils::AsicBase& v,
             int level, U32 chipField) {
  std::string capName = fieldName;
  // By-id operations and getAllFields pass an empty name, which has no first character to raise.
  // The unsigned char cast keeps toupper defined for negative char values.
  if (!capName.empty()) capName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capName[0])));
  const std::string cls = std::string(className) + "::";
  std::string signature;
  switch (op) {
    case Op::setter: signature = "void " + cls + fieldName + "Is(" + typeName + ")"; break;
    case Op::getter: signature = std::string(typeName) + " " + cls + fieldName + "() const"; break;
    case Op::len: signature = "U16 " + cls + fieldName + "Len() const"; break;
    case Op::valid: signature = "bool " + cls + "is" + capName + "Valid() const"; break;
    case Op::offset: signature = "U16 " + cls + fieldName + "Offset() const"; break;
    case Op::getField64: signature = "U64 " + cls + "getField64(U32) const"; break;
    case Op::setField64: signature = "void " + cls + "setField64(U32, U64)"; break;
    case Op::fieldWidth: signature = "U16 " + cls + "fieldWidth(U32) const"; break;
    case Op::fieldOffset: signature = "U16 " + cls + "fieldOffset(U32) const"; break;
    // No return type is printed, since it is Raw256 or U32 depending on the layout.
    case Op::getAllFields: signature = cls + "getAllFields() const"; break;
  }
  std::string line = signature + " chipType: " + std::to_string(v.chipType()) + " variant: " + std::to_string(v.variant());
  if (op == Op::getField64) line += " chipField: " + std::to_string(chipField);
  metaInfoFacility().write(level, line);
}

// Counts bytes: a field at bit 42, 45 wide, gives "len_ >= 11".
void fatalLen(U32 bytes) { Qor::fatal("len_ >= " + std::to_string(bytes)); }

void fatalRange(const char* fieldName, U64 largest) {
  // Sixteen hex digits and the terminator fit for any U64.
  char hex[24];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(largest));
  Qor::fatal(std::string(fieldName) + " <= 0x" + hex);
}

void fatalNoEntries() { Qor::fatal("0 && \"Number of entries does not make sense for registers\""); }

}  // namespace Hardware::VornMactLayout
