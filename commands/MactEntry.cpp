/*
 * Builds one MAC table entry in the table image in memory at mactInfo.vaMacTable. The position is
 * checked first and turned into an address; the entry's bytes are then zeroed and filled through
 * the CPU request record's setters for the given chip type.
 */
#include "commands/MactEntry.h"

#include <cstring>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/TypeRegistry.h"
#include "registers/VornMactCpuRequestRequest.h"

namespace Hardware::VornMact {
namespace {

const Qor::TypeRegistration kRegistration{"Hardware::VornMact::MactEntry",
                                          [](const Qor::Name& name) -> Qor::Ptr<Qor::PtrInterface> {
                                            return mactEntryFactory(name);
                                          }};

constexpr U8 kFecIdType = 5;

}  // namespace

void MactEntry::fillMactEntry_py(const VornMactInfo& mactInfo, ChipType chipType, U32 chunk, U32 idx, U16 vlanId,
                                 const Ovix::EthAddr& ethAddr, const Vorn::DestinationId& destId, bool isDynamic,
                                 bool isProgrammed, AgeStatus age) {
  Qor::assertThat(!destId.isNull(), "!!destId");
  // Chunks count from 1; chunk 0 or one past the block would land outside the copy.
  Qor::assertThat(chunk >= 1 && chunk <= mactInfo.dmaMemChunks, "chunk >= 1 && chunk <= mactInfo.dmaMemChunks");
  // Unlike chunk, idx counts from 0: an idx equal to the chunk size would land on the next chunk's
  // first entry.
  Qor::assertThat(idx < mactInfo.hwTableChunkSize, "idx < mactInfo.hwTableChunkSize");
  Qor::assertThat(mactInfo.vaMacTable != 0, "mactInfo.vaMacTable != 0");

  // With 1024 entries per chunk, chunk 2 and idx 5 give entry 1029. Widening to U64 first keeps
  // the product from wrapping at 32 bits.
  const U64 entry = U64{chunk - 1} * mactInfo.hwTableChunkSize + idx;
  U8* image = reinterpret_cast<U8*>(mactInfo.vaMacTable + entry * kEntryBytes);
  // Record fields that no setter below writes must read 0 rather than keep bits of the slot's
  // previous entry.
  std::memset(image, 0, kEntryBytes);
  VornMactCpuRequestRequest record(chipType, image, kEntryBytes, false, 0);
  record.lemReqMffMacAddrWord2Is(ethAddr.word(2));
  record.lemReqMffMacAddrWord1Is(ethAddr.word(1));
  record.lemReqMffMacAddrWord0Is(ethAddr.word(0));
  record.lemReqMffVsiIs(vlanId);
  // The payload first: its setter rewrites the flag bits that lie inside it.
  record.lemReqPayloadIs(destId.value());
  if (destId.idType() == kFecIdType) record.lemReqPayloadFecBitIs(1);
  if (isProgrammed) record.lemReqPayloadSwProgrammedBitIs(1);
  record.lemReqPayloadIsDynamicIs(isDynamic ? 1 : 0);
  record.lemReqSaDropBitIs(0);
  // AgeStatus holds only 0 to 7, so the value fits the 3-bit field.
  record.lemReqAgePayloadAgeStatusIs(age.value());
}

Qor::Ptr<MactEntry> mactEntryFactory(const Qor::Name& name) {
  (void)name;  // the entity has no name of its own
  return Qor::makePtr<MactEntry>();
}

}  // namespace Hardware::VornMact
