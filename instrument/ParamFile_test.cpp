#include "instrument/ParamFile.h"

#include <gtest/gtest.h>

#include "platform/fs/SaveTemp.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"

namespace instrument {
namespace {

TEST(ParamFileTest, ValuesAreLittleEndianAtOneBasedPositions) {
    ParamFile file;
    std::int32_t pos = 1;
    file.WriteByte(pos, 0x2D);
    file.WriteInt32(pos, 2);
    file.WriteInt16(pos, -1);
    file.WriteSingle(pos, 25.4f);
    EXPECT_EQ(pos, 12);
    EXPECT_EQ(file.Bytes(), (std::vector<std::uint8_t>{0x2D, 2, 0, 0, 0, 0xFF, 0xFF, 0x33, 0x33, 0xCB, 0x41}));

    pos = 1;
    EXPECT_EQ(file.ReadByte(pos), 0x2D);
    EXPECT_EQ(file.ReadInt32(pos), 2);
    EXPECT_EQ(file.ReadInt16(pos), -1);
    EXPECT_EQ(file.ReadSingle(pos), 25.4f);
    EXPECT_EQ(pos, 12);
}

TEST(ParamFileTest, GapsReadAsZeroAndShortReadsKeepThePosition) {
    ParamFile file;
    std::int32_t pos = 13;  // a skipped byte or more, as the frame's gap
    file.WriteInt16(pos, 7);
    EXPECT_EQ(file.Size(), 14);
    pos = 1;
    EXPECT_EQ(file.ReadInt32(pos), 0);

    pos = 13;
    EXPECT_EQ(file.ReadSingle(pos), std::nullopt);
    EXPECT_EQ(pos, 13);
    EXPECT_EQ(file.ReadBytes(pos, 2), (std::vector<std::uint8_t>{7, 0}));
    EXPECT_EQ(file.ReadByte(pos), std::nullopt);
    pos = 0;
    EXPECT_EQ(file.ReadByte(pos), std::nullopt);
}

TEST(ParamFileTest, SavesAndLoadsTheBytes) {
    const testsupport::TempFolder temp;
    const auto path = temp.Path() / "PU1.PAR";
    ParamFile file({1, 2, 3});
    ASSERT_TRUE(file.Save(path));
    const auto back = ParamFile::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Bytes(), file.Bytes());
    std::filesystem::remove(path);
    EXPECT_FALSE(ParamFile::Load(path));
}

// A save that dies part-way (here the writer is interrupted after its first chunk)
// must leave the old file whole and no temporary file beside it.
TEST(ParamFileTest, AnInterruptedSaveLeavesTheOldFileWhole) {
    const testsupport::TempFolder temp;
    const auto path = temp.Path() / "PU1.PAR";
    const ParamFile old({9, 8, 7});
    ASSERT_TRUE(old.Save(path));
    const ParamFile big(std::vector<std::uint8_t>(300 * 1024, 0x55));
    struct Killed {};
    EXPECT_THROW((void)big.Save(path, [](std::size_t) { throw Killed{}; }), Killed);
    const auto back = ParamFile::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Bytes(), old.Bytes());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);

    // A disk without room, or a folder that is not there: the file and the system's reason.
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    for (const Case& c : {Case{path, "File too large"}, Case{temp.Path() / "missing" / "PU2.PAR", "No such file or directory"}}) {
        SCOPED_TRACE(c.reason);
        {
            testsupport::FileSizeLimit noRoom(4096);
            EXPECT_FALSE(big.Save(c.file));
        }
        const auto failure = platform::fs::TakeWriteFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Text(), "cannot write to " + c.file.string() + ": " + c.reason);
        EXPECT_EQ(ParamFile::Load(path)->Bytes(), old.Bytes());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
    }
}

// A save killed part-way leaves its temporary file; the next save into the folder, or
// an open from it, removes it, while a running writer's file stays.
TEST(ParamFileTest, ASaveOrOpenRemovesADeadSavesLeftoverAndKeepsALiveOne) {
    const testsupport::TempFolder temp;
    const auto path = temp.Path() / "PU1.PAR";
    const ParamFile file({4, 5, 6});
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        const testsupport::SaveLeftovers left(temp.Path(), "PU1.PAR");
        if (save) {
            ASSERT_TRUE(file.Save(path));
        } else {
            ASSERT_TRUE(ParamFile::Load(path));
        }
        EXPECT_FALSE(std::filesystem::exists(left.Dead()));
        EXPECT_TRUE(std::filesystem::exists(left.Live()));
        std::filesystem::remove(left.Live());
    }
}

}  // namespace
}  // namespace instrument
