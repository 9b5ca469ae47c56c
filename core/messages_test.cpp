/*
 * Checks the two message calls against exact UTF-8 expectations. LoadMessageText is probed with
 * tables of id and variant pairs, with composed texts, with texts two ids share, with line-feed
 * counts and with a count of every id in a wide window that yields any text. ErrorDetailText is
 * given one thrown exception per failure kind, and its whole Japanese result is compared.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/archive.h"
#include "platform/cp932.h"

namespace {

// Rows with an empty text cover unlisted variants (1036/2, 1230/13, the negative 1230/-1) and ids
// without text: id 0, a negative id, neighbours just outside the listed ranges (1000, 1044, 1200,
// 1245) and gaps inside them (1017, 1109, 1242 variant 1).
TEST(LoadMessageText, LookupsByIdAndVariant) {
  const struct {
    int id, variant;
    const char* text;
  } cases[] = {
      {1001, 0, "ファイルの読込みに失敗しました。"},
      {1001, 5, "ファイルの読込みに失敗しました。"},  // one text: the variant is ignored
      {1022, 0, " メッシュ情報が必要です。"},          // leading blank kept
      {1036, 0, "シミュレーションを実行するには、地表面・すべり面の地形メッシュ情報が必要です。"},
      {1036, 1, "シミュレーションを実行するには、地表面の地形メッシュ情報が必要です。"},
      {1036, 2, ""},
      {1043, 0, "計算結果が存在しません。"},
      {1102, 7, "計算条件の設定(&C)"},
      {1107, 0, "計算条件の設定(津波) (&W)"},
      {1147, 0, "埋め戻し/はぎ取りの設定 (&U)"},
      {1151, 1, "地表面 (デフォルト)"},
      {1163, 0, "アップデート確認"},
      {1201, 2, "不安定土塊厚さ"},
      {1201, 3, ""},
      {1204, 1, "Systems\\TimeGuideJ.htm"},
      {1207, 5, "(横断面図上) 楕円中心"},
      {1207, 6, ""},
      {1226, 0, "パラメータ Bss は \"すべり面の飽和度に依存する過剰間隙水圧発生率\" です。"},
      {1226, 1, "必要な入力項目が、白色の背景で示されています。"},
      {1226, 2, ""},
      {1229, 1, "Systems\\MouseMoveJ.mht"},
      {1230, 9, "最大速度履歴 √(U^2+V^2)"},
      {1230, 12, "鉛直震度係数 Kv"},
      {1230, 13, ""},
      {1230, -1, ""},
      {1236, 0, "計算ピッチ … "},
      {1241, 1, "Systems\\SoilParamJ.mht"},
      {1243, 1, "Systems\\SetMorvaneJ.mht"},
      {1244, 0, "パラメータを確定します。よろしいですか？"},
      // Ids without text.
      {0, 0, ""},
      {1000, 0, ""},
      {1017, 0, ""},
      {1044, 0, ""},
      {1109, 0, ""},
      {1200, 0, ""},
      {1242, 1, ""},
      {1245, 0, ""},
      {-1001, 0, ""},
  };
  for (const auto& c : cases) {
    // One EXPECT serves every row, so the trace names the failing id and variant.
    SCOPED_TRACE(testing::Message() << c.id << "/" << c.variant);
    EXPECT_EQ(c.text, LoadMessageText(c.id, c.variant));
  }
}

// For 1023 and 1034 a listed variant fills in the variable words, while an unlisted one (3, -1,
// 100 for 1023; 4, -1 for 1034) is expected to give only the fixed parts joined, not the empty
// string.
TEST(LoadMessageText, ComposedTexts) {
  EXPECT_EQ("このファイルは Selvora のデータファイルではありません。", LoadMessageText(1003, 0));
  EXPECT_EQ(LoadMessageText(1003, 0), LoadMessageText(1003, 9));

  EXPECT_EQ("現在の編集モードは「すべり面標高・不安定土塊厚さ」です。\n\n地表面標高のデータ読込はできません。",
            LoadMessageText(1023, 0));
  EXPECT_EQ("現在の編集モードは「地表面標高・すべり面標高」です。\n\n不安定土塊厚さのデータ読込はできません。",
            LoadMessageText(1023, 2));
  for (int odd : {3, -1, 100})
    EXPECT_EQ("現在の編集モードはのデータ読込はできません。", LoadMessageText(1023, odd));

  EXPECT_EQ("Control Point から Mesh Data への変換を行う前に、計算領域設定が必要です。",
            LoadMessageText(1034, 1));
  EXPECT_EQ("不安定土塊成分を設定する前に、計算領域設定が必要です。", LoadMessageText(1034, 3));
  for (int odd : {4, -1})
    EXPECT_EQ("前に、計算領域設定が必要です。", LoadMessageText(1034, odd));

  EXPECT_EQ("切盛処理を行うと元の地形に戻せなくなります。\n切盛処理を行ってよろしいですか？",
            LoadMessageText(1222, 0));
}

TEST(LoadMessageText, SharedTextsAndLineFeeds) {
  EXPECT_EQ(LoadMessageText(1130, 0), LoadMessageText(1138, 0));
  EXPECT_EQ("データ連携用 mvr ファイル", LoadMessageText(1130, 0));
  // feeds is signed so that it compares with the signed count std::count returns.
  const struct {
    int id, variant;
    long feeds;
  } cases[] = {{1012, 0, 1}, {1013, 0, 1}, {1033, 0, 1}, {1209, 1, 1},
               {1222, 0, 1}, {1228, 0, 1}, {1023, 1, 2}, {1209, 0, 0}};
  for (const auto& c : cases) {
    const std::string text = LoadMessageText(c.id, c.variant);
    EXPECT_EQ(c.feeds, std::count(text.begin(), text.end(), '\n')) << c.id;
  }
  // The count alone would not show it: the two feeds of 1023 variant 1 must be adjacent, leaving a
  // blank line.
  EXPECT_NE(std::string::npos, LoadMessageText(1023, 1).find("\n\n"));
}

TEST(LoadMessageText, EveryListedRangeHasItsTexts) {
  // The menu code fetches these two runs by counting the id up.
  for (int id = 1101; id <= 1108; ++id) EXPECT_FALSE(LoadMessageText(id, 0).empty()) << id;
  for (int id = 1121; id <= 1130; ++id) EXPECT_FALSE(LoadMessageText(id, 0).empty()) << id;
  // Counts the ids from 900 to 1300 that give a text for any variant from -1 to 13, past the
  // highest variant used above (12); a text added or lost anywhere in the window changes the
  // expected 116.
  int ids = 0;
  for (int id = 900; id <= 1300; ++id) {
    bool any = false;
    // The || stops the lookups for an id once one variant has text; the bool then adds 0 or 1.
    for (int v = -1; v <= 13; ++v) any = any || !LoadMessageText(id, v).empty();
    ids += any;
  }
  EXPECT_EQ(116, ids);
}

}  // namespace

// The details of failures that message boxes show are Japanese, formed
// from what the error carries: which file could not be read or saved and
// the system's reason, a text code page 932 cannot hold, a broken file.
// The exceptions' English texts stay out of them and are never read: each
// file error below says something else in what().
TEST(ErrorDetailText, FailuresReadInJapanese) {
  using platform::FileError;
  using platform::FileOperation;
  // Wraps an errno value in the system category.
  const auto errno_code = [](int err) { return std::error_code(err, std::system_category()); };
  struct Case {
    std::function<void()> fail;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {[&] { throw FileError(FileOperation::Save, "/x/case.svt", errno_code(ENOSPC), "cannot read \"/y\": x"); },
       "ファイルを保存できませんでした: /x/case.svt\nディスクの空き容量が足りません。"},
      {[&] { throw FileError(FileOperation::Read, "/x/a.svt", errno_code(ENOENT), "cannot save \"/y\": x"); },
       "ファイルを読み込めませんでした: /x/a.svt\nファイルまたはフォルダがありません。"},
      {[] {
         // This reason comes from std::errc through the generic category, not through errno_code,
         // and must still give its Japanese reason line.
         throw FileError(FileOperation::Save, "/x", std::make_error_code(std::errc::is_a_directory),
                         "it is a folder");
       },
       "ファイルを保存できませんでした: /x\nフォルダです。"},
      {[&] { throw FileError(FileOperation::Save, "/x/run.svt", errno_code(EACCES), "may not be written"); },
       "ファイルを保存できませんでした: /x/run.svt\nアクセスが許可されていません。"},
      {[&] { throw FileError(FileOperation::Save, "/x/run.svt", errno_code(ETXTBSY), ""); },
       "ファイルを保存できませんでした: /x/run.svt\n書き込みが許可されていません。"},
      {[&] { throw FileError(FileOperation::Save, "/x/ro/b.svt", errno_code(EROFS), "No space left on device"); },
       "ファイルを保存できませんでした: /x/ro/b.svt\n読み取り専用の場所です。"},
      {[&] { throw FileError(FileOperation::Read, "/x/c.svt", errno_code(EDQUOT), ""); },
       "ファイルを読み込めませんでした: /x/c.svt\nディスクの使用量の上限を超えています。"},
      // A reason without a text of its own, none at all, no file named.
      {[&] { throw FileError(FileOperation::Save, "/x/d.svt", errno_code(EXDEV), "Permission denied"); },
       "ファイルを保存できませんでした: /x/d.svt。"},
      {[] { throw FileError(FileOperation::Read, "/x/big.svt", {}, "it is larger than 10 bytes"); },
       "ファイルを読み込めませんでした: /x/big.svt。"},
      {[] { throw FileError(FileOperation::Read, "", {}, "no case file"); }, "ファイルを読み込めませんでした。"},
      // A code of another kind whose number is that of a system reason.
      {[] {
         // The number of an iostream-category code must not be taken as an errno: the expected
         // text has no reason line, like the cases without a code.
         throw FileError(FileOperation::Read, "/x/e.svt", std::make_error_code(std::io_errc::stream), "");
       },
       "ファイルを読み込めませんでした: /x/e.svt。"},
      {[] { throw platform::cp932::EncodingError("the character \"😀\" (U+1F600) has no code page 932 form"); },
       "シフト JIS (CP932) で表せない文字が含まれています。"},
      // The conversion names the character, and what a file would give back
      // for one that code page 932 holds only as a look-alike.
      {[] { platform::cp932::FromUtf8("a😀"); }, "シフト JIS (CP932) で表せない文字が含まれています: 「😀」 (U+1F600)。"},
      {[] { platform::cp932::FromUtf8("範囲1〜3"); },
       "シフト JIS (CP932) で表せない文字が含まれています: 「〜」 (U+301C。ファイルからは「～」として読まれます)。"},
      {[] { throw platform::EndOfArchive("unexpected end of data: 4 bytes wanted"); },
       "ファイルが途中で終わっています (壊れているか、別の形式のファイルです)。"},
      {[] { throw platform::BadFormat("negative count of faults (-1)"); },
       "ファイルの内容が正しくありません (壊れているか、別の形式のファイルです)。"},
      {[] {
         // A filesystem_error names neither reading nor saving; its one path and its
         // generic-category reason are shown as for the file errors.
         throw std::filesystem::filesystem_error("cannot create", "/ro/dir",
                                                 std::make_error_code(std::errc::read_only_file_system));
       },
       "ファイル操作に失敗しました: /ro/dir\n読み取り専用の場所です。"},
      {[] { throw std::filesystem::filesystem_error("cannot copy", std::make_error_code(std::errc::invalid_argument)); },
       "ファイル操作に失敗しました。"},
      {[] { throw std::runtime_error("bad alloc somewhere"); }, "予期しないエラーが起きました。"},
  };
  // A lambda that returns instead of throwing is reported by ADD_FAILURE; every thrown type must
  // derive from std::exception to reach the catch.
  for (const Case& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      // what() goes only into the failure message, so a mismatch shows the English log text beside
      // the Japanese detail.
      EXPECT_EQ(ErrorDetailText(e), c.expected) << e.what();
    }
  }
}
