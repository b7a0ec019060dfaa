#include "tests/net/net_fixture.h"

#include <string>
#include <vector>

#include "core/framework/qx_debugger.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "net/download/download_mgr.h"
#include "net/download/qx_bg_download_mgr.h"

namespace {

using net::DownloadMgr;
using State = DownloadMgr::State;
using namespace net_test;

class DownloadMgrTest : public NetFolders {
  protected:
    void SetUp() override {
        NetFolders::SetUp();
        debug_lines_ = std::make_unique<DebugLines>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the line capture starts after the folders are set up and ends
        // before they are torn down.
        debug_lines_.reset();
        NetFolders::TearDown();
    }

    // A pack archive holding one file, "<name>/content.bin", with distinct bytes.
    std::string Pack(const std::string& name, size_t size = 40000) {
        // The length of the name selects the pattern, so packs get distinct bytes only if their
        // names differ in length: "a", "bb" and "ccc" give 1, 2 and 3.
        return ZipBytes(scratch / "p.zip",
                        {{name + "/", ""}, {name + "/content.bin", Pattern(size, name.size())}});
    }
    // Waits until the batch has ended (any state but a running one).
    static State Ended(const DownloadMgr& downloader) {
        // A time-out is recorded as a failure but does not end the test; the state reached so far
        // is still returned for the caller to compare.
        EXPECT_TRUE(WaitFor([&] { return !downloader.IsRunning(); }));
        return downloader.mStaStatus.load();
    }
    std::vector<std::string> Lines() const { return debug_lines_->Lines(); }

    PackServer server;

  private:
    std::unique_ptr<DebugLines> debug_lines_;
};

TEST_F(DownloadMgrTest, FetchesEveryPackUnpacksItAndDeletesTheArchives) {
    server.Put("a.zip", Pack("a"));
    server.Put("b.zip", Pack("bb"));
    DownloadMgr downloader;
    downloader.Main(*Reply({server.Url("a.zip"), server.Url("b.zip")}));
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
    EXPECT_EQ(ReadFile(data / "a/content.bin"), Pattern(40000, 1));
    EXPECT_EQ(ReadFile(data / "bb/content.bin"), Pattern(40000, 2));
    EXPECT_FALSE(fs::exists(data / "a.zip"));
    EXPECT_FALSE(fs::exists(data / "b.zip.tmp"));
    // Ranges holds one entry for each request, empty when it had no Range header, so this also
    // proves that exactly two requests were made.
    EXPECT_EQ(server.Ranges(), (std::vector<std::string>{"", ""}));
    const auto& packs = downloader.UrlList();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[1]->mFileName, "b.zip");
    // The index counts from 1, so the second of two packs reads 2 of 2.
    EXPECT_EQ(packs[1]->mIndex, 2);
    EXPECT_EQ(packs[1]->mTotal, 2);
    EXPECT_EQ(packs[1]->mFileSize.load(), static_cast<int64_t>(Pack("bb").size()));
    // The counter runs over the whole batch and counts archive bytes as received, not the unpacked
    // size.
    EXPECT_EQ(downloader.mStaAlreadyRecvedLen.load(),
              static_cast<int64_t>(Pack("a").size() + Pack("bb").size()));
}

TEST_F(DownloadMgrTest, ATransferCutAt40PercentResumesWithARangeFromItsLength) {
    const std::string pack = Pack("a", 200000);
    // Multiplying first matters in integer arithmetic: 4 / 10 on its own would be 0.
    const size_t cut = pack.size() * 4 / 10;
    server.Put("a.zip", pack);
    server.CutNextAt(cut);
    DownloadMgr downloader;
    auto reply = Reply({server.Url("a.zip")});
    downloader.Main(*reply);
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    // What arrived before the cut stays under the temporary name, and its length is where the
    // retry starts.
    EXPECT_EQ(ReadFile(data / "a.zip.tmp"), pack.substr(0, cut));

    downloader.Main(*reply);  // the retry
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
    EXPECT_EQ(server.Ranges(),
              (std::vector<std::string>{"", "bytes=" + std::to_string(cut) + "-"}));
    const DownloadMgr::UrlInfo& info = *downloader.UrlList()[0];
    EXPECT_EQ(info.mFileSize.load(), static_cast<int64_t>(pack.size()));  // L + content length
    EXPECT_EQ(info.mCurrRecvLen.load(), static_cast<int64_t>(pack.size()));
    EXPECT_EQ(ReadFile(data / "a/content.bin"), Pattern(200000, 1));
}

// Fetching alone (the background kind keeps the archive) shows the file byte for byte.
TEST_F(DownloadMgrTest, AServerThatIgnoresTheRangeGivesACleanRestartAndAnIdenticalFile) {
    const std::string pack = Pattern(100000, 7);
    FaultPeer peer(FaultPeer::Mode::kIgnoreRange, pack);
    // Leaves 30000 bytes of an earlier transfer, which makes the manager ask for the rest instead
    // of the whole file.
    WriteFile(data / "a.zip.tmp", pack.substr(0, 30000));
    DownloadMgr downloader(DownloadMgr::Kind::kBackground);
    downloader.Main(*Reply({peer.Url("a.zip")}));
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
    EXPECT_EQ(ReadFile(data / "a.zip"), pack);
    const auto heads = peer.Heads();
    // The first request asks from byte 30000, and the peer does not honour that. The manager then
    // asks again without a range rather than appending a full body to the partial file.
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[0].find("\r\nRange: bytes=30000-\r\n"), std::string::npos);
    EXPECT_EQ(heads[1].find("Range:"), std::string::npos);
    // The 30000 bytes already on disk are taken out of the count on the restart; otherwise it
    // would end at 130000.
    EXPECT_EQ(downloader.mStaAlreadyRecvedLen.load(), 100000);
}

struct Case416 {
    const char* name;
    size_t on_disk;   // length of the temporary file before the batch
    size_t requests;  // requests the peer sees
};

class Answer416Test : public DownloadMgrTest, public testing::WithParamInterface<Case416> {};

TEST_P(Answer416Test, TheStatusAndTotalDecideWhetherThePartialFileIsComplete) {
    const std::string pack = Pattern(50000, 3);
    FaultPeer peer(FaultPeer::Mode::kAnswer416, pack);
    // on_disk must not be less than the pack's length, since the unsigned difference would wrap
    // around. 50000 adds nothing, and 50010 adds ten bytes that are not part of the pack.
    WriteFile(data / "a.zip.tmp", pack + std::string(GetParam().on_disk - pack.size(), 'x'));
    DownloadMgr downloader(DownloadMgr::Kind::kBackground);
    downloader.Main(*Reply({peer.Url("a.zip")}));
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
    EXPECT_EQ(ReadFile(data / "a.zip"), pack);
    EXPECT_EQ(peer.Heads().size(), GetParam().requests);
}

// With 50000 bytes on disk the 416 answer confirms that the file is complete, so one request is
// enough. With 50010 the length does not match the total, so the partial file is given up and a
// second request fetches the pack.
INSTANTIATE_TEST_SUITE_P(Cases, Answer416Test,
                         testing::Values(Case416{"CompletePartialFile", 50000, 1},
                                         Case416{"LongerThanThePack", 50010, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadMgrTest, EveryPackPresentSendsNoRequestAndUnpacksAtOnce) {
    WriteFile(data / "a.zip", Pack("a"));
    WriteFile(data / "b.zip", Pack("bb"));
    DownloadMgr downloader;
    downloader.Main(*Reply({server.Url("a.zip"), server.Url("b.zip")}));
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
    // The server has no packs at all here, so the result can come only from the two archives on
    // disk.
    EXPECT_TRUE(server.Ranges().empty());
    EXPECT_EQ(ReadFile(data / "bb/content.bin"), Pattern(40000, 2));
    EXPECT_FALSE(fs::exists(data / "a.zip"));
    EXPECT_FALSE(fs::exists(data / "b.zip"));
}

TEST_F(DownloadMgrTest, ADamagedSecondOfThreePacksStopsTheUnpackingAndIsDeleted) {
    std::string damaged = Pack("bb");
    // Flip bytes inside the compressed data of the one file entry.
    for (size_t i = 120; i < 160; ++i) {
        // XOR with a non-zero constant changes each of the 40 bytes and keeps the archive's
        // length, so the download itself still succeeds.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    }
    server.Put("a.zip", Pack("a"));
    server.Put("b.zip", damaged);
    server.Put("c.zip", Pack("ccc"));
    DownloadMgr downloader;
    downloader.Main(*Reply({server.Url("a.zip"), server.Url("b.zip"), server.Url("c.zip")}));
    // Packs are unpacked in list order and the first failure ends it: a is unpacked, b fails, c is
    // not reached. The archive of a stays although its content is out, so archives are not deleted
    // one by one as they succeed; only the damaged one is removed.
    ASSERT_EQ(Ended(downloader), State::E_UNZIP_FAILED);
    EXPECT_EQ(ReadFile(data / "a/content.bin"), Pattern(40000, 1));
    EXPECT_FALSE(fs::exists(data / "ccc"));
    EXPECT_TRUE(fs::exists(data / "a.zip"));
    EXPECT_FALSE(fs::exists(data / "b.zip"));
    EXPECT_TRUE(fs::exists(data / "c.zip"));
}

TEST_F(DownloadMgrTest, AnUnreadableArchiveAfterADownloadIsADownloadError) {
    // Unlike the damaged pack above, this content cannot be opened as an archive at all. That ends
    // in a download error when the batch has just fetched it, and in an unzip failure when the
    // file was already there.
    server.Put("a.zip", "this is no zip archive");
    DownloadMgr downloader;
    auto reply = Reply({server.Url("a.zip")});
    downloader.Main(*reply);
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    EXPECT_TRUE(fs::exists(data / "a.zip"));
    downloader.Main(*reply);  // present now: unpacked without a request, and failing again
    ASSERT_EQ(Ended(downloader), State::E_UNZIP_FAILED);
    // Two batches but one request: the second found a.zip on disk.
    EXPECT_EQ(server.Ranges().size(), 1u);
}

TEST_F(DownloadMgrTest, FailuresReachTheLogWithoutTheUrlsQuery) {
    DownloadMgr downloader;
    downloader.Main(*Reply({server.Url("missing.zip?token=s3cret#part")}));
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines.back().rfind("DownlaodMgr, error = ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("/packs/missing.zip: HTTP status 404"), std::string::npos)
        << lines.back();
    // Every captured line is searched, not just the last, because the address could also be logged
    // while the transfer starts.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST_F(DownloadMgrTest, APackWithoutASafeFileNameFailsBeforeAnyRequest) {
    server.Put("a.zip", Pack("a"));
    DownloadMgr downloader;
    // The percent-encoded name decodes to "..". It is second in the list and the first pack is
    // valid, yet nothing is requested: the names of the whole batch are checked before the first
    // transfer.
    downloader.Main(*Reply({server.Url("a.zip"), server.Url("%2e%2e")}));
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    EXPECT_TRUE(server.Ranges().empty());
}

// Pack addresses come from the server: plain HTTP, even to loopback, only when the settings
// allow loopback, and never to another host.
TEST_F(DownloadMgrTest, APlainHttpPackFailsBeforeAnyRequestUnlessLoopbackIsAllowed) {
    server.Put("a.zip", Pack("a"));
    WriteFile(package / "settings.json", R"({"ServerAddressesLoopbackHttp": "false"})");
    DownloadMgr downloader;
    downloader.Main(*Reply({server.Url("a.zip")}));
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    // PreDownload takes its address by another route than the reply list, and has to keep the same
    // rule.
    downloader.PreDownload(server.Url("a.zip"), "/a.zip");
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    EXPECT_TRUE(server.Ranges().empty());

    WriteSettings("2");  // loopback allowed again
    // Allowing loopback opens nothing else: plain HTTP to another host still fails.
    downloader.Main(*Reply({"http://packs.velmor.example/a.zip"}));
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    // The same manager has failed three times by now; a new batch starts afresh and can still
    // finish.
    downloader.Main(*Reply({server.Url("a.zip")}));
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_FINISHED);
}

TEST_F(DownloadMgrTest, AnEmptyListLeavesTheBatchIdle) {
    DownloadMgr downloader;
    downloader.Main(*Reply({}));
    // No worker is left to wait for, so Ended returns the state as it is, neither finished nor
    // failed.
    EXPECT_EQ(Ended(downloader), State::E_IDLE);
}

TEST_F(DownloadMgrTest, AStalledTransferIsGivenUpAtTheLowSpeedLimit) {
    WriteSettings("1");
    // The peer delivers 5000 of the 100000 bytes and then nothing more, without ending the
    // transfer; the client has to give up by itself.
    FaultPeer peer(FaultPeer::Mode::kStall, Pattern(100000, 4), 5000);
    DownloadMgr downloader;
    downloader.Main(*Reply({peer.Url("a.zip")}));
    EXPECT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    EXPECT_EQ(fs::file_size(data / "a.zip.tmp"), 5000u);
}

TEST_F(DownloadMgrTest, StoppingMidPackEndsTheWorkerAndKeepsWhatWasWritten) {
    FaultPeer peer(FaultPeer::Mode::kStall, Pattern(100000, 4), 6000);
    DownloadMgr downloader;
    downloader.Main(*Reply({peer.Url("a.zip")}));
    // Waiting for exactly 6000 bytes puts the stop in the middle of the pack, after everything the
    // peer will send has been counted. An earlier stop could leave a shorter file.
    ASSERT_TRUE(WaitFor([&] { return downloader.mStaAlreadyRecvedLen.load() == 6000; }));
    downloader.Stop();
    // Checked without waiting: when Stop returns, the worker must already have ended.
    EXPECT_FALSE(downloader.IsRunning());
    EXPECT_EQ(downloader.mStaStatus.load(), State::E_DOWNLOADING);  // a stop changes no state
    EXPECT_EQ(fs::file_size(data / "a.zip.tmp"), 6000u);
}

TEST_F(DownloadMgrTest, TheBackgroundKindFetchesAPresentPackAgainAndCannotReplaceIt) {
    const std::string pack = Pack("a");
    server.Put("a.zip", pack);
    WriteFile(data / "a.zip", "older");
    DownloadMgr downloader(DownloadMgr::Kind::kBackground);
    downloader.Main(*Reply({server.Url("a.zip")}));
    // This kind does not skip a pack that is present. It fetches the archive to the temporary name
    // in full, then fails because the final name is taken, so the old file stays as it was and the
    // new bytes remain in a.zip.tmp.
    ASSERT_EQ(Ended(downloader), State::E_DOWNLOAD_ERROR);
    EXPECT_EQ(ReadFile(data / "a.zip"), "older");
    EXPECT_EQ(ReadFile(data / "a.zip.tmp"), pack);
}

struct SubPathCase {
    const char* sub_path;
    bool fetched;
};

class PreDownloadTest : public DownloadMgrTest, public testing::WithParamInterface<SubPathCase> {};

TEST_P(PreDownloadTest, FetchesOnePackToASafePathInTheDataFolder) {
    server.Put("a.zip", "pack bytes");
    DownloadMgr downloader(DownloadMgr::Kind::kBackground);
    downloader.PreDownload(server.Url("a.zip"), GetParam().sub_path);
    const State end = Ended(downloader);
    if (GetParam().fetched) {
        EXPECT_EQ(end, State::E_DOWNLOAD_FINISHED);
        // The target is the folder's path with the sub-path appended as plain text, which is why a
        // leading slash is required. For a folder /t/data, "sibling.bin" would give
        // /t/datasibling.bin, next to the folder rather than in it.
        EXPECT_EQ(ReadFile(data.string() + GetParam().sub_path), "pack bytes");
    } else {
        EXPECT_EQ(end, State::E_DOWNLOAD_ERROR);
        EXPECT_TRUE(server.Ranges().empty());
        EXPECT_TRUE(StrayFiles().empty());
    }
}

// The first refused path climbs out of the folder and the second lacks the slash. "/save.db" lies
// inside the folder and is refused all the same.
INSTANTIATE_TEST_SUITE_P(Cases, PreDownloadTest,
                         testing::Values(SubPathCase{"/Bundles/a.bin", true},
                                         SubPathCase{"/../outside.bin", false},
                                         SubPathCase{"sibling.bin", false},
                                         SubPathCase{"/save.db", false}));

}  // namespace

namespace {

class BgDownloadMgrTest : public NetFolders {};

TEST_F(BgDownloadMgrTest, LivesAcrossScenesUntilReleasedAndFetchesOnItsOwn) {
    PackServer server;
    server.Put("a.zip", "pack bytes");
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    auto* bg = scene.CreateObject("QxBgDownloadMgr")->AddComponent<net::QxBgDownloadMgr>();
    // Gives the new component a frame before m_self is read; the step after Release does the same
    // for its removal.
    driver.Step();
    ASSERT_EQ(net::QxBgDownloadMgr::m_self.Get(), bg);
    auto reply = std::make_shared<protocol::VersionSmallWSC>();
    reply->res() = std::move(Reply({server.Url("a.zip")})->res());
    bg->ProcessMain(*reply);
    // No step is made while waiting, so the transfer has to progress on its worker without any
    // frame of the scene.
    ASSERT_TRUE(WaitFor([&] { return !bg->downloader().IsRunning(); }));
    EXPECT_EQ(bg->downloader().mStaStatus.load(), DownloadMgr::State::E_DOWNLOAD_FINISHED);
    EXPECT_EQ(ReadFile(data / "a.zip"), "pack bytes");  // kept: the twin never unpacks

    net::QxBgDownloadMgr::Release();
    driver.Step();
    EXPECT_EQ(net::QxBgDownloadMgr::m_self.Get(), nullptr);
}

}  // namespace
