// Test stand-ins for the ring machinery's tests: a command that writes a tag into its
// message and keeps its responses, and an accelerator that records every message it is handed
// (chip, chip type, tag), answers each with {tag, chip}, and can hold its completions.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/schanaccel/Accelerator.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/schanaccel/SchanCmd.h"

namespace SchanAccelTest {

class TagCmd : public SchanAccel::SchanCmdBase {
 public:
  TagCmd(const SchanAccel::Fapmask& fapmask, U32 tag, U32 dwcRead = 0, Hardware::ChipType chipType = 3)
      : SchanAccel::SchanCmdBase(fapmask), tag_(tag), dwcRead_(dwcRead), chipType_(chipType) {}
  // Has to agree with fillSchanCmdlet, which writes words 0 and 1.
  U32 dwc_write() const override { return 2; }
  U32 dwc_read() const override { return dwcRead_; }
  // Gives the same type for every chip, so one command cannot address chips of mixed types.
  Hardware::ChipType chipTypeOf(SchanAccel::FapId) const override { return chipType_; }
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, Hardware::ChipType, U8) override {
    // Throws before touching the buffer, so a failed fill leaves no partly written message behind.
    if (throwOnFill_) throw std::runtime_error("fill failed");
    SchanAccel::cmdletWordIs(buf, 0, tag_);
    // Word 1 carries the header version, which ringWorkIs reads back into Message::hver.
    SchanAccel::cmdletWordIs(buf, 1, hver());
  }
  void readRespFromBuf(const U8* buf) override {
    if (throwOnResponse_) throw std::runtime_error("response handler failed");
    // Reads two words whatever dwcRead_ is, so a test that checks both needs a command with
    // dwcRead 2. The chip appears twice, once from the base class and once as the accelerator
    // wrote it, so the two can be compared.
    responses_.push_back({responseFap(), SchanAccel::cmdletWord(buf, 0), SchanAccel::cmdletWord(buf, 1)});
  }
  Qor::Ptr<Hardware::Vorn::FapMaskTypeList> fapMaskTypesList() override { return maskTypes_; }

  struct Response {
    SchanAccel::FapId fap;
    U32 tag;
    U32 chip;
  };
  U32 tag() const { return tag_; }
  const std::vector<Response>& responses() const { return responses_; }
  void maskTypesIs(const Qor::Ptr<Hardware::Vorn::FapMaskTypeList>& l) { maskTypes_ = l; }
  void throwOnFillIs(bool t) { throwOnFill_ = t; }
  void throwOnResponseIs(bool t) { throwOnResponse_ = t; }

 private:
  U32 tag_;
  U32 dwcRead_;
  Hardware::ChipType chipType_;
  bool throwOnFill_ = false;
  bool throwOnResponse_ = false;
  // Null until maskTypesIs is called, and handed out as null by fapMaskTypesList.
  Qor::Ptr<Hardware::Vorn::FapMaskTypeList> maskTypes_;
  std::vector<Response> responses_;
};

class RecordingAccelerator : public SchanAccel::Accelerator {
 public:
  struct Message {
    U8 fap;
    Hardware::ChipType chipType;
    U32 tag;
    U32 hver;
    friend bool operator==(const Message&, const Message&) = default;
  };

  // Resolves slot bus addresses through the ring it serves.
  RecordingAccelerator(const Qor::Ptr<SchanAccel::SchanAccelCmdRing>& ring, U32 accelIndex = 5)
      : ring_(ring), registration_(accelIndex, *this) {}

  // Handles one part of the work: logs its size, then reads, records and answers each message in
  // order, and finally completes the part or keeps its callback for releaseOne.
  void ringWorkIs(const SchanAccel::RingWork& work, std::function<void()> done) override {
    ++parts_;
    partSizes_.push_back(Part{static_cast<U32>(work.messages.size()), work.endsBatch});
    for (const SchanAccel::SlotMessage& m : work.messages) {
      // Turns a bus address into a host pointer by its distance from the ring's start. With the
      // ring at 0x100000, bus address 0x100040 is 0x40 bytes into the mapped memory.
      U8* slot = ring_->mappedAddress() + (m.busAddress - ring_->busAddress());
      const U32 tag = SchanAccel::cmdletWord(slot, 0);
      // Both words are copied out before the response is written, because the response goes into
      // the same slot.
      messages_.push_back(Message{m.fap.value(), m.chipType, tag, SchanAccel::cmdletWord(slot, 1)});
      const U32 words[] = {tag, m.fap.value()};
      // At most two response words exist to copy, so a command asking for more still gets two, and
      // one asking for none gets none.
      SchanAccel::SchanAccelCmdRing::slotResponseIs(slot, words, m.dwcRead < 2 ? m.dwcRead : 2);
    }
    if (hold_) {
      held_.push_back(std::move(done));
    } else {
      // Called after all recording is finished, since the callback may hand over the next part.
      done();
    }
  }

  const std::vector<Message>& messages() const { return messages_; }
  std::vector<U32> tags() const {
    std::vector<U32> out;
    for (const Message& m : messages_) out.push_back(m.tag);
    return out;
  }
  U32 parts() const { return parts_; }
  struct Part {
    U32 messages;
    bool endsBatch;
    friend bool operator==(const Part&, const Part&) = default;
  };
  const std::vector<Part>& partSizes() const { return partSizes_; }
  void holdIs(bool hold) { hold_ = hold; }
  std::size_t held() const { return held_.size(); }
  // Completes the oldest held part.
  void releaseOne() {
    // The callback is taken off the queue before it runs, so it may add newly held work without
    // disturbing this one. At least one part must be held, as front() on an empty deque is
    // undefined.
    auto done = std::move(held_.front());
    held_.pop_front();
    done();
  }

 private:
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> ring_;
  std::vector<Message> messages_;
  U32 parts_ = 0;
  std::vector<Part> partSizes_;
  bool hold_ = false;
  std::deque<std::function<void()>> held_;
  // Declared last, so the other members are ready when the object is registered and still exist
  // when the registration is destroyed.
  SchanAccel::AcceleratorRegistration registration_;
};

}  // namespace SchanAccelTest
