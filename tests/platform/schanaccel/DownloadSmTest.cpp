/*
 * Drives the download state machine against a recording accelerator and checks when a listed
 * coprocessor becomes a downloaded one. A change in coprocessorStatus makes DownloadSm raise a
 * request, DownloadRequestSm answers it with the commands the table in the HwShadow supplies, and
 * those commands travel through the ring to the accelerator. Their completion is what lets the
 * coprocessor be recorded in downloaded. Tests change the status, call run() to let the activities
 * proceed, and use the accelerator's hold to keep a download unfinished while something else
 * changes.
 */
#include "platform/schanaccel/DownloadSm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/schanaccel/DownloadRequestSm.h"
#include "platform/schanaccel/HwShadow.h"
#include "tests/platform/schanaccel/CmdRingWorld.h"

namespace {

using SchanAccel::Coprocessor;
using SchanAccelTest::chips;
using testing::ElementsAre;

// A table whose download is one tagged command per call, addressed to the chips asked for.
class CountingTable : public SchanAccel::HwTableBase {
 public:
  CountingTable() : SchanAccel::HwTableBase("table") {}
  Qor::Ptr<SchanAccel::SchanCmds> download(const Qor::String8& fapType, const SchanAccel::Fapmask& fapmask) override {
    requests.emplace_back(fapType, fapmask);
    auto l = SchanAccel::schanCmdsFactory();
    // The request is recorded before the tag is formed, so the count already includes it: the
    // first download carries tag 101, the second 102.
    l->cmdIs(Qor::makePtr<SchanAccelTest::TagCmd>(fapmask, 100 + static_cast<U32>(requests.size())));
    return l;
  }
  std::vector<std::pair<Qor::String8, SchanAccel::Fapmask>> requests;
};

// Wires both state machines, the ring and the accelerator together. Construction order matters:
// the table and the request and response exist before requestSm starts, and the pair is filled
// before downloadSm starts.
class DownloadWorld {
 public:
  explicit DownloadWorld(bool listedBefore) {
    hwShadow->hwTableIs(table);
    auto request = hwShadow->downloadRequestIs("mactDownloadRequest");
    auto response = hwShadow->downloadResponseIs("mactDownloadResponse");
    requestSm = Qor::makePtr<SchanAccel::DownloadRequestSm>("mactDownloadRequestSm", "gen3", request, response, hwShadow);
    requestSm->hasNotificationActiveIs(true);
    pairs->responseIs(hwShadow->downloadRequest("mactDownloadRequest"), hwShadow->downloadResponse("mactDownloadResponse"));
    // Listing the coprocessor before downloadSm exists checks that the machine picks up what is
    // already in the status, not just later changes.
    if (listedBefore) coprocessorStatus->coprocessorIs("cop0", Coprocessor(chips({0, 1}), 1));
    const auto clock = Qor::activityManager()->clock();
    downloadSm = Qor::makePtr<SchanAccel::DownloadSm>("mactDownloadSm", coprocessorStatus, downloaded, pairs, ring,
                                                      clock, clock, 5);
    downloadSm->hasNotificationActiveIs(true);
  }
  void run() { Qor::activityManager()->runUntilIdle(); }

  // Storage for eight slots, declared before the ring that keeps a pointer into it.
  std::vector<U8> memory = std::vector<U8>(8 * SchanAccel::SchanAccelCmdRing::kSlotBytes);
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> ring =
      Qor::makePtr<SchanAccel::SchanAccelCmdRing>("mactDownloadCmdRing", static_cast<U32>(memory.size()), memory.data(), 0x200000);
  SchanAccelTest::RecordingAccelerator accel{ring};
  Qor::Ptr<CountingTable> table = Qor::makePtr<CountingTable>();
  Qor::Ptr<SchanAccel::HwShadow> hwShadow = Qor::makePtr<SchanAccel::HwShadow>("mactHwShadow");
  Qor::Ptr<SchanAccel::DownloadRequestSm> requestSm;
  Qor::Ptr<SchanAccel::DownloadRequestResponsePairs> pairs = SchanAccel::downloadRequestResponsePairsFactory("mactDownloadPair");
  Qor::Ptr<SchanAccel::CoprocessorStatus> coprocessorStatus = SchanAccel::coprocessorStatusFactory("coprocessorStatus");
  Qor::Ptr<SchanAccel::CoprocessorStatus> downloaded = SchanAccel::coprocessorStatusFactory("downloadedCoprocessor");
  Qor::Ptr<SchanAccel::DownloadSm> downloadSm;
};

TEST(DownloadSm, ListedCoprocessorIsDownloadedThenRecordedWithANewGeneration) {
  DownloadWorld w(true);
  // The table has been asked although run() was not called yet, so setting up the machines is
  // enough to start the download. Sending and completing its commands still needs run().
  ASSERT_EQ(w.table->requests.size(), 1u);
  EXPECT_EQ(w.table->requests[0].first, "gen3");
  EXPECT_EQ(w.table->requests[0].second, chips({0, 1}));
  EXPECT_TRUE(w.downloaded->coprocessor().empty()) << "recorded only once the commands completed";
  w.run();
  std::vector<U32> sent;
  // Folds tag and chip into one number: tag 101 on chip 0 gives 1010 and on chip 1 gives 1011. The
  // list thus checks the order of the chips as well.
  for (const auto& m : w.accel.messages()) sent.push_back(m.tag * 10 + m.fap);
  EXPECT_THAT(sent, ElementsAre(1010, 1011));
  EXPECT_EQ(w.downloaded->coprocessor("cop0"), Coprocessor(chips({0, 1}), 1));

  // The same coprocessor listed anew (a restart) is downloaded again: a change that notifies.
  w.coprocessorStatus->coprocessorIs("cop0", Coprocessor(chips({0, 1}), 2));
  w.run();
  EXPECT_EQ(w.table->requests.size(), 2u);
  EXPECT_EQ(w.downloaded->coprocessor("cop0"), Coprocessor(chips({0, 1}), 2));
}

TEST(DownloadSm, CoprocessorsDownloadOneAtATimeAndChangesDuringADownloadRepeatIt) {
  DownloadWorld w(false);
  // With completions held, the first download stays unfinished while the other two changes arrive.
  w.accel.holdIs(true);
  w.coprocessorStatus->coprocessorIs("cop0", Coprocessor(chips({0}), 1));
  w.coprocessorStatus->coprocessorIs("cop1", Coprocessor(chips({1}), 1));
  // Generation 1 of cop0 is already being downloaded at this point, so generation 2 cannot replace
  // it and has to cause a second download.
  w.coprocessorStatus->coprocessorIs("cop0", Coprocessor(chips({0}), 2));
  w.run();
  EXPECT_EQ(w.downloadSm->downloading(), "cop0");
  EXPECT_EQ(w.table->requests.size(), 1u);
  // Completes generation 1. The repeat for generation 2 starts in the following run and is held in
  // its turn.
  w.accel.releaseOne();
  w.run();
  EXPECT_EQ(w.downloaded->coprocessor("cop0").downloadGeneration(), 1u);
  EXPECT_EQ(w.downloadSm->downloading(), "cop0") << "changed while downloading: again, before cop1";
  // Ending the hold does not complete the part already held, so generation 2 still needs
  // releaseOne. The download of cop1 that follows then completes without help.
  w.accel.holdIs(false);
  w.accel.releaseOne();
  w.run();
  ASSERT_EQ(w.table->requests.size(), 3u);
  // Requests 0 and 1 were both for cop0, so the third is the first to name chip 1.
  EXPECT_EQ(w.table->requests[2].second, chips({1}));
  EXPECT_EQ(w.downloaded->coprocessor("cop0").downloadGeneration(), 2u);
  EXPECT_EQ(w.downloaded->coprocessor("cop1").downloadGeneration(), 1u);
}

TEST(DownloadSm, CoprocessorLeavingTheStatusIsForgottenAndItsUnfinishedDownloadNotRecorded) {
  DownloadWorld w(true);
  w.run();
  ASSERT_TRUE(w.downloaded->coprocessor("cop0").valid());
  w.coprocessorStatus->coprocessorDel("cop0");
  // Checked without a run(): the removal reaches the downloaded status at once.
  EXPECT_FALSE(w.downloaded->coprocessor("cop0").valid());

  w.accel.holdIs(true);
  w.coprocessorStatus->coprocessorIs("cop0", Coprocessor(chips({0}), 3));
  w.run();
  // The removal comes while the commands are still held, so the completion released next belongs
  // to a coprocessor that is no longer listed and must not bring it back.
  w.coprocessorStatus->coprocessorDel("cop0");
  w.accel.releaseOne();
  w.run();
  EXPECT_FALSE(w.downloaded->coprocessor("cop0").valid());
  EXPECT_EQ(w.downloadSm->downloading(), "");
  EXPECT_EQ(w.table->lastActivityTime(), Qor::now());
}

}  // namespace
