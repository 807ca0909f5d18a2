// Where the tables are found and how they are read, seen through the DLL's answers.
#include <thread>

#include "support/ImportHook.h"
#include "support/Questions.h"

namespace ko::test {
namespace {

using namespace std::literals;
using UserStore = QuestionTest;

// The brackets are needed because GROUP is an SQL keyword. Both texts end in a semicolon so that
// further statements can be appended.
const std::string kUsers = "CREATE TABLE users (userid TEXT, administrator BOOLEAN, [group] TEXT);";
const std::string kGroups = "CREATE TABLE usergroup ([group] TEXT, i1 BOOLEAN);";

TEST_F(UserStore, BothTablesComeFromTheFirstFolderThatHasBoth) {
  // The user's verdict tells the folders apart.
  const std::string first = kUsers + "INSERT INTO users VALUES ('u', 0, 'g');";
  // The same user is in group g in the first folder and h in the second, and only h has a row with
  // a right. AccessOnly thus means that the first folder was used, AccessAndRights the second.
  const std::string second = kUsers + "INSERT INTO users VALUES ('u', 0, 'h');";
  const std::string secondGroups = kGroups + "INSERT INTO usergroup VALUES ('h', 1);";
  // A folder that lacks either table is passed over whole. The fifth case has users in one folder
  // and groups in the other, and is refused because tables are not combined across folders. In the
  // last case the first folder has both, so the empty fallback does not matter.
  const std::tuple<std::string, std::string, TVerdict> kCases[] = {
      {first, second + secondGroups, AccessAndRights},
      {first + kGroups, second + secondGroups, AccessOnly},
      {kGroups, second + secondGroups, AccessAndRights},
      {first, second, Refused},
      {first, secondGroups, Refused},
      {first + kGroups, "", AccessOnly},
  };
  for (const auto& [productSql, fallbackSql, expected] : kCases) {
    MakeStore(Store, productSql);
    MakeStore(FallbackStore, fallbackSql);
    EXPECT_EQ(Ask(L"u"), expected) << productSql << " | " << fallbackSql;
    // Neither file may stay open once the question is answered, so that others can replace them.
    EXPECT_FALSE(IsInUse(Store) || IsInUse(FallbackStore));
  }
}

TEST_F(UserStore, WhatIsNoDatabaseLeadsToTheFallbackAndIsLeftAsItIs) {
  MakeStore(FallbackStore, kSampleStore);
  // An empty file, plain text, and a real store cut off after 8192 bytes. SQLite takes an empty
  // file for a new database, so a write would turn it into one; the bytes are compared to rule
  // that out.
  for (const std::string& bytes : {""s, std::string(5000, 'x'), ReadBytes(Store).substr(0, 8192)}) {
    WriteBytes(Store, bytes);
    EXPECT_EQ(Ask(L"bob"), AccessAndRights);
    EXPECT_EQ(ReadBytes(Store), bytes);
  }
  std::filesystem::remove(Store);
  EXPECT_EQ(Ask(L"bob"), AccessAndRights);
  // Asking must not create the missing file. SQLite does so by default when it opens a database
  // for writing.
  ASSERT_TRUE(std::filesystem::is_empty(Store.parent_path()));
  std::filesystem::remove(Store.parent_path());
  EXPECT_EQ(Ask(L"bob"), AccessAndRights);
  EXPECT_FALSE(std::filesystem::exists(Store.parent_path()));
}

TEST_F(UserStore, WhateverElseTheFileHoldsChangesNoAnswer) {
  // Our writer lacks what other writers have, so it makes an object and then rewords it.
  const std::string byHand = "; PRAGMA writable_schema = ON;";
  // Changes the stored text of the schema directly, which SQLite allows only with writable_schema
  // on. Quotes in the arguments must be doubled because they land inside SQL strings: ''tr'' is
  // stored as 'tr'.
  const auto reword = [&](const std::string& from, const std::string& to) {
    return byHand + "UPDATE sqlite_schema SET sql = replace(sql, '" + from + "', '" + to + "')";
  };
  const std::string notes = "CREATE TABLE notes (body TEXT);";
  // Indexes, computed columns, a view, a trigger and a virtual table that call on things the
  // reader may not have, such as a function named theirs. The index on hex(userid) is created
  // normally and then reads theirs(userid). A new entry must leave the columns that the questions
  // use intact.
  const std::string kCases[] = {
      notes + "CREATE INDEX kinds ON notes (json_extract(body, '$.kind'))",
      notes + "CREATE INDEX folded ON notes (lower(body))" + reword("(body)", "(body, ''tr'')"),
      "ALTER TABLE users ADD failing AS (json(userid))",
      "ALTER TABLE usergroup ADD theirs AS (hex(i1))" + reword("hex", "theirs"),
      "CREATE INDEX theirs ON users (hex(userid))" + reword("hex", "theirs"),
      "CREATE VIEW lost AS SELECT theirs(x) FROM gone",
      "CREATE TRIGGER log AFTER UPDATE ON users BEGIN SELECT theirs(1); END",
      byHand +
          "INSERT INTO sqlite_schema VALUES"
          "  ('table', 'search', 'search', 0, 'CREATE VIRTUAL TABLE search USING theirs(body)')",
  };
  // Here mallory is an administrator and bob is missing, so both answers below would be reversed
  // if an addition made the reader give up on the first store.
  MakeStore(FallbackStore, kUsers + kGroups + "INSERT INTO users VALUES ('mallory', 1, NULL)");
  for (const std::string& addition : kCases) {
    MakeStore(Store, kSampleStore + addition);
    EXPECT_EQ(Ask(L"bob"), AccessAndRights) << addition;
    EXPECT_EQ(Ask(L"mallory"), Refused) << addition;
  }
}

TEST_F(UserStore, ADataPathIsOnlyEverAPath) {
  // The file's location below the data path is appended to this text. If the path were cut at the
  // zero character, or taken as a URI whose query swallows the rest, the store itself would be
  // opened. Both must be refused.
  const std::pair<std::wstring, TVerdict> kCases[] = {
      {DataPath.wstring() + L"\\", AccessAndRights},
      {Store.wstring() + L'\0', Refused},
      {L"file:///" + Store.generic_wstring() + L"?ignored=", Refused},
  };
  for (const auto& [dataPath, expected] : kCases) {
    SetDataPath(*Security.Get(), dataPath);
    EXPECT_EQ(Ask(L"alice"), expected) << dataPath;
  }
}

TEST_F(UserStore, PathsAndIdsGoThroughTheThreadsCodePageWithNoLookAlikes) {
  // Besides its Cyrillic letters, the name has characters that a URI would interpret: # starts a
  // fragment and %41 stands for A.
  const path cyrillic = DataPath / L"\x0434\x0430 #%41";
  MakeStore(cyrillic / "ZELMData" / "userstore.db", kSampleStore);
  // The user's group is U+7D44 in UTF-8. The extra group named ? carries no right, so a detour of
  // the group's name through a code page would find the wrong row.
  TWriter(Store).Execute(
      "INSERT INTO users VALUES ('ren\xC3\xA9', 0, '\xE7\xB5\x84'), ('rene', 0, NULL);"
      "INSERT INTO usergroup ([group], i1) VALUES ('\xE7\xB5\x84', 1), ('?', 0)");
  EXPECT_EQ(Ask(L"REN\xE9"), AccessAndRights);
  // Ignoring case covers A to Z only: the capital \xC9 does not match the small \xE9 that is
  // stored.
  EXPECT_EQ(Ask(L"ren\xC9"), Refused);
  SetDataPath(*Security.Get(), cyrillic);
  EXPECT_EQ(Ask(L"alice"), Refused);

  // Lasts to the end of the test. The same path, which was refused before, can now be expressed in
  // the thread's code page.
  const TThreadLanguage russian(LANG_RUSSIAN);
  SetDataPath(*Security.Get(), cyrillic);
  EXPECT_EQ(Ask(L"alice"), AccessAndRights);
  // The Russian code page lacks this letter. Replacing it by the similar a would make the name
  // alice and let the user in.
  EXPECT_EQ(Ask(L"\xE0lice"), Refused);
}

TEST_F(UserStore, ADoubleByteCodePageServesAsWell) {
  // Unlike Wine, Windows wants room for a two-byte look-alike even where it may not use it.
  const auto likeWindows =
      HOOK(Library->Module(), WideCharToMultiByte,
           [](UINT page, DWORD flags, LPCWCH from, int length, LPSTR to, int room, auto... rest) {
             // Asks how much room the text would need with look-alikes allowed, and fails the call
             // if the caller offers less. The real function can be called here because only the
             // DLL's import is replaced.
             const int bestFit = WideCharToMultiByte(page, 0, from, length, nullptr, 0, rest...);
             if (room > 0 && room < bestFit) return 0;
             return WideCharToMultiByte(page, flags, from, length, to, room, rest...);
           });
  // In the Japanese code page the second character ends in the byte 0x5C, which is also the
  // backslash. Code that searched the path byte by byte would split it there.
  const path kanji = DataPath / L"\x7D44\x8868";
  MakeStore(kanji / "ZELMData" / "userstore.db",
            kSampleStore + "INSERT INTO users VALUES ('u?', 0, NULL)");

  const TThreadLanguage japanese(LANG_JAPANESE);
  SetDataPath(*Security.Get(), kanji);
  EXPECT_EQ(Ask(L"alice"), AccessAndRights);
  // U+00B5 has only a look-alike in this code page, so it turns into a question mark and finds the
  // user stored as u?.
  EXPECT_EQ(Ask(L"u\xB5"), AccessOnly);
}

TEST_F(UserStore, AKeyMatchesAWholeValueInAnyCaseAndNothingElse) {
  // Case is ignored for A to Z whatever the column's collation, while blanks count even under
  // RTRIM. 33 letters do not match 32, so nothing is cut. Numbers compare as text: 007 is not 7.
  // An empty id matches neither an empty value nor NULL. The last table has no userid column, and
  // SQLite can take an unknown name in double quotes for a string, which would then equal the id
  // asked for.
  const std::tuple<std::string, std::string, std::wstring, TVerdict> kCases[] = {
      {"UserID TEXT", "'Alice'", L"aLICE", AccessOnly},
      {"userid TEXT COLLATE BINARY PRIMARY KEY", "'Alice'", L"ALICE", AccessOnly},
      {"userid TEXT COLLATE RTRIM", "'alice '", L"alice", Refused},
      {"userid TEXT", "'AZaz'", L"azAZ", AccessOnly},
      {"userid TEXT", "'alice'", L"alice ", Refused},
      {"userid TEXT", "'" + std::string(32, 'a') + "'", std::wstring(33, L'a'), Refused},
      {"userid TEXT", "'alice'", L"ali", Refused},
      {"userid TEXT", "'alice'", L"a%", Refused},
      {"userid TEXT", "'alice'", L"x' OR '1'='1", Refused},
      {"userid TEXT", "'o''neil'", L"O'Neil", AccessOnly},
      {"userid TEXT", "''), (NULL", L"", Refused},
      {"userid INTEGER", "7", L"007", Refused},
      {"name TEXT", "'userid'", L"userid", Refused},
  };
  for (const auto& [column, stored, userId, expected] : kCases) {
    // The table is created as Users and filled as users, so its name is found in any case too.
    MakeStore(Store, kGroups + "CREATE TABLE Users (" + column + "); INSERT INTO users VALUES (" +
                         stored + ")");
    EXPECT_EQ(Ask(userId), expected) << column << " " << stored;
  }
}

TEST_F(UserStore, AnAdministratorHasRightsAndOtherwiseTheGroupDecides) {
  // A true administrator needs no group. One that is false or NULL leads on to the group, whose
  // whole name must match in any case. With INTEGER, or with no such column, staff gives no right
  // either, so the group is not a way around an unreadable administrator. The longer name
  // administrator_old may not be taken for the real column.
  const std::tuple<std::string, std::string, TVerdict> kCases[] = {
      {"administrator BOOLEAN", "1", AccessAndRights},
      {"administrator BOOLEAN", "0", AccessOnly},
      {"administrator CHAR(1), [group] TEXT", "'y', 'none'", AccessAndRights},
      {"ADMINISTRATOR BOOLEAN, [GROUP] TEXT", "NULL, 'STAFF'", AccessAndRights},
      {"administrator BOOLEAN, [group] TEXT", "0, 'sta'", AccessOnly},
      {"administrator BOOLEAN, [group] TEXT", "0, ''", AccessOnly},
      {"administrator BOOLEAN, [group] TEXT", "0, NULL", AccessOnly},
      {"administrator BOOLEAN, [group] TEXT", "0, 'a' || char(0) || 'y'", AccessOnly},
      {"administrator INTEGER, [group] TEXT", "1, 'staff'", AccessOnly},
      {"[group] TEXT", "'staff'", AccessOnly},
      {"administrator_old BOOLEAN, administrator BOOLEAN", "1, 0", AccessOnly},
  };
  for (const auto& [columns, values, expected] : kCases) {
    // The empty and NULL groups carry a right on purpose: a user with such a group must not match
    // them. The last row differs from the user's group only behind a zero character, where a
    // comparison of C strings would stop.
    MakeStore(Store, kGroups +
                         "INSERT INTO usergroup VALUES"
                         "  ('staff', 1), ('', 1), (NULL, 1), ('a' || char(0) || 'x', 1);"
                         "CREATE TABLE users (userid TEXT, " +
                         columns + "); INSERT INTO users VALUES ('u', " + values + ")");
    EXPECT_EQ(Ask(L"u"), expected) << columns << " = " << values;
  }
}

TEST_F(UserStore, AccessNeedsNothingButTheKey) {
  // The column can be declared but gives no value for bob, whose id is not JSON. It is computed
  // only when read, so the key alone must be enough to grant access.
  TWriter(Store).Execute(
      "ALTER TABLE users DROP administrator;"
      "ALTER TABLE users ADD administrator BOOLEAN AS (json(userid))");
  EXPECT_EQ(Ask(L"bob"), AccessOnly);
}

TEST_F(UserStore, FirstUnreadableRightEndsTheSearch) {
  // Rights are tried by number, not by position: with i2, i1, i3 the true i2 is found before the
  // DATE column matters. -4294967296 has 32 zero low bits, so narrowing it would turn true into
  // false. False, empty and NULL values let the search go on, but a missing number, an unsuitable
  // type or an unsuitable value ends it: i1 and i3 without i2 never get to i3.
  const std::tuple<std::string, std::string, bool> kCases[] = {
      {"I1 boolean", "-4294967296", true},
      {"i1 BOOLEAN, i2 BOOLEAN, i3 BOOLEAN", "0, NULL, 1", true},
      {"i2 BOOLEAN, i1 BOOLEAN, i3 DATE", "1, 0, 0", true},
      {"i1 TEXT", "'true'", true},
      {"i1 VARCHAR(3)", "'Yes'", true},
      {"i1 CLOB", "'T'", true},
      {"i1 TEXT, i2 TEXT, i3 TEXT, i4 TEXT, i5 TEXT", "'N', '1', '', NULL, ' y'", false},
      {"i1 TEXT, i2 TEXT, i3 TEXT, i4 BOOLEAN", "'N', '', NULL, 1", true},
      {"i1 BOOLEAN, i3 BOOLEAN", "0, 1", false},
      {"i0 BOOLEAN, i01 BOOLEAN, i1 BOOLEAN", "1, 1, 0", false},
      {"i10 BOOLEAN", "1", false},
      {"i1 BOOLEAN, i2 BOOLEAN", "'true', 1", false},
      {"i1 BOOLEAN, i2 BOOLEAN", "0.5, 1", false},
      {"i1 BOOLEAN, i2 BOOLEAN", "x'31', 1", false},
      {"i1 INTEGER, i2 BOOLEAN", "1, 1", false},
      {"i1 INTEGER, i2 BOOLEAN", "NULL, 1", false},
      {"i1 POINT_TEXT", "'Y'", false},  // "INT" in a type's name outweighs "TEXT".
      {"i1", "'Y'", false},
  };
  for (const auto& [columns, values, expected] : kCases) {
    MakeStore(Store, kUsers +
                         "INSERT INTO users VALUES ('u', 0, 'g');"
                         "CREATE TABLE usergroup ([group] TEXT, " +
                         columns + "); INSERT INTO usergroup VALUES ('g', " + values + ")");
    EXPECT_EQ(Ask(L"u"), expected ? AccessAndRights : AccessOnly) << columns << " = " << values;
  }
}

TEST_F(UserStore, TheLastRightIsTheFiftiethAndAChangeShowsInTheNextAnswer) {
  // Gives the group a true value one past the last number. It may not count, so the answer stays
  // without rights.
  TWriter(Store).Execute("ALTER TABLE usergroup ADD i51 BOOLEAN DEFAULT 1");
  EXPECT_EQ(Ask(L"carol"), AccessOnly);
  TWriter(Store).Execute("UPDATE usergroup SET i50 = 1");
  // Asked with no new CheckAccess: the store is read again for each question, and nothing
  // remembered from the last answer may stand in for it.
  EXPECT_TRUE(HasAnyRight());
}

TEST_F(UserStore, NoNumberRaisesOrLeavesAFloatingPointExceptionInTheHost) {
  // The engine computes when it reads this schema, compares a key, and writes a number as text.
  MakeStore(Store, kGroups +
                       "INSERT INTO usergroup VALUES ('0.1', 1);"
                       "CREATE TABLE users (userid INTEGER, administrator BOOLEAN, [group] REAL);"
                       "CREATE INDEX rare ON users (userid) WHERE likelihood(administrator, 0.1);"
                       "INSERT INTO users VALUES (7, 0, 0.1)");
  // The first two ids look like numbers beyond the range of a double, and the column is an integer
  // one, so converting them could overflow. The third leads to the group 0.1, a number that must
  // become text to find its row.
  const std::pair<std::wstring, TVerdict> kCases[] = {
      {L"9e308", Refused}, {L"4e312fa0", Refused}, {L"7", AccessAndRights}};

  // Overflow, division by zero and invalid operations are unmasked on both units.
  const TFloatingPoint hosts{0x1372, 0, 0x1900};
  // The companions are called in the middle of a question and must meet the host's settings, not
  // those that the engine computes under.
  Companions.OnCall = [&](const std::string& call) {
    EXPECT_EQ(TFloatingPoint::Current(), hosts) << call;
  };
  // Put back after each round, so that the exceptions are unmasked only around the question and
  // its checks.
  const auto usual = TFloatingPoint::Current();
  for (const auto& [userId, expected] : kCases) {
    hosts.Apply();
    EXPECT_EQ(Ask(userId), expected) << userId;
    EXPECT_EQ(TFloatingPoint::Current(), hosts) << userId;
    usual.Apply();
  }
}

TEST_F(UserStore, ReadsTablesWithoutRowids) {
  // Such tables are stored by primary key and have no rowid column, so a look-up that named the
  // rowid would fail on them.
  MakeStore(Store,
            "CREATE TABLE users (userid TEXT PRIMARY KEY, administrator BOOLEAN, [group] TEXT)"
            "  WITHOUT ROWID; INSERT INTO users VALUES ('u', 0, 'g');"
            "CREATE TABLE usergroup ([group] TEXT PRIMARY KEY, i1 BOOLEAN)"
            "  WITHOUT ROWID; INSERT INTO usergroup VALUES ('g', 1)");
  EXPECT_EQ(Ask(L"u"), AccessAndRights);
}

TEST_F(UserStore, ReadsAStoreWithAWriteAheadLog) {
  {
    // While this connection is open the update may exist only in the log beside the store, so the
    // answer has to take the log into account.
    TWriter writer(Store);
    writer.Execute("PRAGMA journal_mode = WAL; UPDATE usergroup SET i1 = 1");
    EXPECT_EQ(Ask(L"carol"), AccessAndRights);
  }
  // The writer is closed now, but the file is still marked as using a log. Reading must not alter
  // a byte of it.
  const std::string before = ReadBytes(Store);
  EXPECT_EQ(Ask(L"carol"), AccessAndRights);
  EXPECT_TRUE(ReadBytes(Store) == before);
}

TEST_F(UserStore, ALookUpNeitherLoadsNorChangesALargeStore) {
  TWriter(Store).Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 20000)"
      "INSERT INTO users SELECT 'user' || i, 0, 'clerks' FROM n");
  // Taken before the photo enlarges the file, so the limit stays at half of what the rows alone
  // occupy.
  const auto limit = std::filesystem::file_size(Store) / 2;
  // The big value sits in the very row that is looked up, near the end of the table. Neither a
  // walk through all rows nor loading the whole row is acceptable.
  TWriter(Store).Execute(
      "ALTER TABLE users ADD photo BLOB;"
      "UPDATE users SET photo = zeroblob(1000000) WHERE userid = 'user19999'");
  const std::string before = ReadBytes(Store);
  ASSERT_EQ(Ask(L"USER19999"), AccessAndRights);
  // Every page that the engine reads takes memory.
  size_t allocated = 0;
  const auto counter = HookMalloc(Library->Module(), [&](size_t size) {
    // Adds up every request and subtracts nothing for memory given back, so reading in small
    // pieces that are freed again does not hide a full scan.
    allocated += size;
    return malloc(size);
  });
  EXPECT_TRUE(HasAnyRight());
  EXPECT_LT(allocated, limit);
  // Compared as a truth value, which keeps a failure from printing the whole file.
  EXPECT_TRUE(ReadBytes(Store) == before);
}

TEST_F(UserStore, WaitsForAWriteForUpToTwoSeconds) {
  TWriter writer(Store);
  writer.Execute("BEGIN EXCLUSIVE; UPDATE usergroup SET i1 = 1");
  {
    // The thread is joined at the end of the block, before the writer is used again here. The lock
    // is already held when the question starts, so the answer can only come after the commit.
    const std::jthread committer([&] {
      Sleep(300);
      writer.Execute("COMMIT");
    });
    EXPECT_EQ(Ask(L"carol"), AccessAndRights);
  }

  DWORD slept = 0;
  // No time really passes: the hook just adds up what the DLL asks to sleep, and the clock below
  // moves by that alone.
  const auto sleep = HOOK(Library->Module(), Sleep, [&](DWORD ms) { slept += ms; });
  // The clock starts at 4294966796, 500 ms before a DWORD wraps to 0, so the limit of 2000 ms is
  // crossed after the wrap. Elapsed time must come from an unsigned difference; comparing with a
  // deadline would go wrong.
  const auto aboutToWrap = HOOK(Library->Module(), GetTickCount, [&] { return slept - 500; });
  writer.Execute("BEGIN EXCLUSIVE");
  EXPECT_FALSE(HasAnyRight());
  EXPECT_NEAR(slept, 2000, 20);
}

TEST_F(UserStore, AWriteThatWasCutShortIsNeitherReadNorRepaired) {
  const path crashed = NewFolder("crashed") / "ZELMData";
  {
    TWriter writer(Store);
    // With a cache of one page, the unfinished changes spill into the store and the old pages are
    // kept in the journal.
    writer.Execute(
        "PRAGMA cache_size = 1; BEGIN; UPDATE users SET administrator = 1;"
        "CREATE TABLE spill AS SELECT zeroblob(200000)");
    // Copied while the transaction is open, so the copy looks like the remains of a process that
    // died. The original is rolled back when its writer closes.
    std::filesystem::copy(Store.parent_path(), crashed);
  }
  const auto files = [&] {
    return std::pair(ReadBytes(crashed / "userstore.db"),
                     ReadBytes(crashed / "userstore.db-journal"));
  };
  const auto before = files();
  SetDataPath(*Security.Get(), crashed.parent_path());
  // The copy holds half a change, in which carol may already be an administrator. Undoing it would
  // mean writing, so the store is refused and both files stay as they are.
  EXPECT_EQ(Ask(L"carol"), Refused);
  EXPECT_TRUE(files() == before);

  // An ordinary connection that may write rolls the journal back on its first read. After that
  // carol has access without rights, as before the change.
  TWriter(crashed / "userstore.db").Execute("SELECT * FROM users");
  EXPECT_EQ(Ask(L"carol"), AccessOnly);
}

}  // namespace
}  // namespace ko::test
