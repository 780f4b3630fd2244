#include "libs/finder-features/FinderSelectionReader.h"
#include "libs/finder-features/NewFileService.h"
#include "libs/finder-features/PasteboardServices.h"
#include "platform/sim/SimulatedScriptRunner.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using test::thrownKind;
using testing::ElementsAre;

class FileServicesTest : public testing::Test {
protected:
    static FinderSelection folder(const Path& path) { return FinderSelection({FileUrl::folder(path)}); }

    test::SimulatedMachine machine;
    test::TemporaryFolder& disk = machine.disk;
    Path target = disk.makeFolder("outer/target");
};

TEST_F(FileServicesTest, NewItemsTakeTheFirstFreeName) {
    const NewFileService service(machine.files);
    disk.write(target / "Untitled 3.txt");
    disk.makeLink(target / "Untitled Folder", "nowhere");
    const FinderSelection file({FileUrl::file(disk.write(target / "Untitled.txt", "kept"))});
    EXPECT_EQ(service.createFile(file), FileUrl::file(target / "Untitled 2.txt"));
    EXPECT_EQ(service.createFolder(folder(target)), FileUrl::folder(target / "Untitled Folder 2"));
    EXPECT_TRUE(disk.exists(target / "Untitled 2.txt") && machine.files.isFolder(target / "Untitled Folder 2"));

    using enum NewFileServiceError::Case;
    for (const auto& row : {std::pair{FinderSelection(), emptySelection},
                            {folder(disk.makeLink("link", "outer") / "target"), targetIsSymbolicLink},
                            {folder(disk / "missing"), creationFailed}}) {
        EXPECT_EQ(thrownKind<NewFileServiceError>([&] { return service.createFolder(row.first); }), row.second);
    }
}

TEST_F(FileServicesTest, ArrivingItemsAreNumberedBeforeTheirExtension) {
    const std::vector sources{disk.write("a/x.tar.gz", "1"), disk.write("b/x.tar.gz", "2"),
                              disk.makeLink("a/.env", "gone")};
    PasteboardPasteService(machine.files).paste(sources, folder(target));
    const auto moved = PasteboardMoveService(machine.files).move(sources, folder(target));
    EXPECT_EQ(moved.back().path, target / ".env 2");
    EXPECT_EQ(disk.tree(target), (test::Tree{{"x.tar.gz", "1"},
                                             {"x.tar 2.gz", "2"},
                                             {"x.tar 3.gz", "1"},
                                             {"x.tar 4.gz", "2"},
                                             {".env", "-> gone"},
                                             {".env 2", "-> gone"}}));
    EXPECT_THAT(disk.list("a"), ElementsAre());
}

TEST_F(FileServicesTest, EverySourceIsCheckedBeforeAnyIsTouched) {
    using Paste = PasteboardPasteServiceError::Case;
    using Move = PasteboardMoveServiceError::Case;
    struct Row {
        std::vector<Path> sources;
        FinderSelection selection;
        Paste paste;
        Move move;
    };
    const Path good = disk.write("good");
    const Path link = disk.makeLink("link", disk.path());
    std::vector<Path> many;
    for (int index = 0; index < 4097; ++index) {
        many.emplace_back(fmt::format("/{}", index));
    }
    const std::vector<Row> rows{
        {{}, {}, Paste::emptySelection, Move::emptySelection},
        {{"relative"}, folder(target), Paste::emptyPasteboard, Move::emptyPasteboard},
        {many, folder(target), Paste::tooManySources, Move::tooManySources},
        {{good}, folder(link / "outer"), Paste::targetIsSymbolicLink, Move::targetIsSymbolicLink},
        {{good, disk / "gone"}, folder(target), Paste::sourceMissing, Move::sourceMissing},
        {{good, target}, folder(target), Paste::recursivePaste, Move::recursiveMove},
        {{good, link / "outer"}, folder(target), Paste::recursivePaste, Move::recursiveMove},
        {{good}, folder(disk / "missing"), Paste::pasteFailed, Move::moveFailed},
    };
    const auto before = disk.tree();
    const PasteboardPasteService paster(machine.files);
    const PasteboardMoveService mover(machine.files);
    for (const Row& row : rows) {
        EXPECT_EQ(thrownKind<PasteboardPasteServiceError>([&] { return paster.paste(row.sources, row.selection); }),
                  row.paste);
        EXPECT_EQ(thrownKind<PasteboardMoveServiceError>([&] { return mover.move(row.sources, row.selection); }),
                  row.move);
    }
    EXPECT_EQ(thrownKind<PasteboardMoveServiceError>([&] { return mover.move({link / "good"}, folder(disk.path())); }),
              Move::sourceAlreadyInTarget);
    EXPECT_EQ(disk.tree(), before);
}

TEST_F(FileServicesTest, TheReaderTurnsTheScriptsAnswerIntoASelectionOrAnError) {
    platform::SimulatedScriptRunner scripts;
    const FinderSelectionReader reader(scripts, machine.files);
    scripts.result.texts = {"", target, "/f", "/f"};
    EXPECT_THAT(reader.currentSelection().urls(), ElementsAre(FileUrl::folder(target), FileUrl::file("/f")));
    EXPECT_EQ(scripts.sources.at(0).size(), 532U);

    using enum platform::ScriptResult::Ending;
    for (const auto& [result, description] :
         {std::pair{platform::ScriptResult{failed, {}, "No"}, "Could not read the current Finder selection: No"},
          {{failed}, "Could not read the current Finder selection."},
          {{notCreated}, "Could not create the Finder selection script."}}) {
        scripts.result = result;
        EXPECT_STREQ(test::thrown<FinderSelectionReadError>([&] { return reader.currentSelection(); }).what(),
                     description);
    }
}

} // namespace
} // namespace parvex::finder
