/*
 * Maps numeric message ids plus a variant to Japanese interface texts, and turns exceptions into
 * Japanese error descriptions. LoadMessageText first builds the few texts that are assembled in
 * code, then scans kMessages in order for the first entry whose id matches and whose variant
 * matches or is kAny. An unknown pair gives an empty string. ErrorDetailText checks the
 * exception's dynamic type against a fixed sequence of types. FailureText appends the file path,
 * and CauseText appends a translated reason taken from the error code.
 */
#include "core/messages.h"

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number_format.h"

namespace {

// Marks an id that has one text for every variant.
constexpr std::int32_t kAny = -2147483647 - 1;

struct MessageEntry {
  // Within one id, the entries either all use kAny or give specific variants, so the first-match
  // scan is unambiguous.
  std::int32_t id;
  std::int32_t variant;
  // Views of string literals, valid for the whole program.
  std::string_view text;
};

// Every fixed text. Ids 1003, 1023, 1034 and 1226/0 are built in
// LoadMessageText.
constexpr MessageEntry kMessages[] = {
    {1001, kAny, "ファイルの読込みに失敗しました。"},
    {1002, kAny, "ファイルの書込みに失敗しました。"},
    {1004, kAny, "このファイルを開くことができません。"},
    {1005, kAny, "以下の計算結果ファイルがないので、津波シミュレーションを走らせることができません。"},
    {1006, kAny, "条件定義ファイルがないので、津波シミュレーションを起動できません。"},
    {1007, kAny, "初期設定を出力できませんでした。津波シミュレーションを走らせることができません。"},
    {1008, kAny, "以下の計算結果ファイルがないので、地すべりシミュレーションを走らせることができません。"},
    {1009, kAny, "ファイル出力先のフォルダが指定されていません。"},
    {1010, kAny, "このフォルダ名は設定できません。"},
    {1011, kAny, "標高結果フォルダが設定されていません。"},
    {1012, kAny, "画像ファイルがありません。\n通常の地形描画となります。"},
    {1013, kAny, "このファイル名はアプリケーションが予約しています。\n他のファイル名を選択してください。"},
    {1014, kAny, "出力先フォルダは標高結果フォルダと同一にできません。"},
    {1016, kAny, "Selvoraが見つかりません。Selvoraをインストールしてください。"},
    {1021, kAny, "Grid データへの変換に失敗しました。"},
    {1022, kAny, " メッシュ情報が必要です。"},
    {1024, kAny, "地表面のメッシュ情報が必要です。"},
    {1025, kAny, "この処理は、「土塊厚さ」編集モードで行うことができません。"},
    {1026, kAny, "Mesh Data に一部空欄が存在します。解析には全ての領域を埋める必要があります。"},
    {1027, kAny, "この場所では Mesh Data を定義できません。"},
    {1028, kAny, "この処理は、「不安定土塊厚さ」編集モードで行うことができません。"},
    {1031, kAny, "先に地形領域設定をしてください。"},
    {1032, kAny, "計算中は条件設定できません。"},
    {1033, kAny, "結果出力先フォルダがありません。\nシミュレーションをする前に作成しておいてください。"},
    {1035, kAny, "計算中にこのコマンドは使えません。"},
    {1036, 0, "シミュレーションを実行するには、地表面・すべり面の地形メッシュ情報が必要です。"},
    {1036, 1, "シミュレーションを実行するには、地表面の地形メッシュ情報が必要です。"},
    {1037, kAny, "シミュレーションを実行するには、土質パラメータの設定が必要です。"},
    {1038, kAny, "先にすべり面を作成してください。"},
    {1039, kAny, "ファイルを保存してください。"},
    {1040, kAny, "[ファイルと同じフォルダに出力します]"},
    {1041, kAny, "計算に必要な条件が不足しています。"},
    {1042, kAny, "計算結果フォルダが見つかりません。"},
    {1043, kAny, "計算結果が存在しません。"},
    {1101, kAny, "土質パラメータの設定(&P)"},
    {1102, kAny, "計算条件の設定(&C)"},
    {1103, kAny, "地震波形データの登録(&Q)"},
    {1104, kAny, "その他の設定(&O)"},
    {1105, kAny, "タイムステップの設定(&D)"},
    {1106, kAny, "システム環境設定(&S)"},
    {1107, kAny, "計算条件の設定(津波) (&W)"},
    {1108, kAny, "マニング粗度係数 (&M)"},
    {1111, kAny, "計算出力設定(&S)"},
    {1112, kAny, "シミュレーションの開始(&L)"},
    {1113, kAny, "シミュレーションの結果表示(&R)"},
    {1114, kAny, "計算結果のクリア(&C)"},
    {1121, kAny, "地表面標高 Control Point 読込 (&1)"},
    {1122, kAny, "地表面標高 Mesh Data 読込 (&2)"},
    {1123, kAny, "すべり面標高 Control Point 読込 (&3)"},
    {1124, kAny, "すべり面標高 Mesh Data 読込 (&4)"},
    {1125, kAny, "不安定土塊厚さ Control Point 読込 (&5)"},
    {1126, kAny, "不安定土塊厚さ Mesh Data 読込 (&6)"},
    {1127, kAny, "Control Point を Mesh Data に直接コンバート (&7)"},
    {1128, kAny, "QUILLA データ読み込み (&8)"},
    {1129, kAny, "平面図変換データ読み込み (&9)"},
    {1130, kAny, "データ連携用 mvr ファイル"},
    {1135, kAny, "全項目 (&U)"},
    {1136, kAny, "指定項目 (&P)"},
    {1137, kAny, "MORVANE Ver2.0 形式 (&2)"},
    {1138, kAny, "データ連携用 mvr ファイル"},
    {1141, kAny, "他形式データファイルの読み込み"},
    {1142, kAny, "他形式データファイルへ書き出し"},
    {1146, kAny, "楕円体すべり面編集 (&D)"},
    {1147, kAny, "埋め戻し/はぎ取りの設定 (&U)"},
    {1148, kAny, "不安定土塊成分の設定 (&I)"},
    {1151, 0, "地表面・すべり面 (デフォルト)"},
    {1151, 1, "地表面 (デフォルト)"},
    {1152, kAny, "不安定土塊厚さ"},
    {1153, kAny, "最終計算結果画面"},
    {1154, kAny, "計算結果後の土塊分布"},
    {1155, kAny, "津波高さ最大値の分布"},
    {1162, kAny, "シミュレーション計算の解説(&E)"},
    {1163, kAny, "アップデート確認"},
    {1201, 0, "地表面標高"},
    {1201, 1, "すべり面標高"},
    {1201, 2, "不安定土塊厚さ"},
    {1202, kAny, "X 断面"},
    {1203, kAny, "Y 断面"},
    {1204, 0, "タイムステップの説明"},
    {1204, 1, "Systems\\TimeGuideJ.htm"},
    {1205, kAny, "光量"},
    {1206, 0, "Pitch とグリッド数を正数にしてください。"},
    {1206, 1, "最大値の座標を Pitch とグリッド数で補正します。"},
    {1207, 0, "縦断面の配置"},
    {1207, 1, "(縦断面図上) すべり面"},
    {1207, 2, "(横断面図上) すべり面"},
    {1207, 3, "(縦断面図上) 楕円中心"},
    {1207, 4, "通過点 D (交差点上)"},
    {1207, 5, "(横断面図上) 楕円中心"},
    {1208, kAny, "先に副断面を初期化しなければいけません。"},
    {1209, 0, "この設定ですべり面を作成します。よろしいですか？"},
    {1209, 1, "この設定では、すべり面は作成しません。\nこのダイアログを閉じてもよろしいですか？"},
    {1210, kAny, "計算結果出力フォルダ・ファイルが選択されていません。"},
    {1211, kAny, " Control Point を Grid Data に変換します。"},
    {1212, kAny, "これからシミュレーションを始めます。よろしいですか？"},
    {1213, kAny, "終了前にシミュレーションを中止しなければなりません。よろしいですか？"},
    {1215, kAny, "数値が入力されていないところがあります。"},
    {1216, kAny, "0 や負の値は入力できません。"},
    {1217, kAny, "断面の配置"},
    {1218, 0, "ステップ数は正の数でなければなりません。"},
    {1218, 1, "サンプリング数は正の数でなくてはなりません。"},
    {1219, 0, "発生域の土塊"},
    {1219, 1, "不安定土塊"},
    {1220, 0, "地表面標高・すべり面標高を入力する"},
    {1220, 1, "地表面標高・不安定土塊厚さを入力する"},
    {1220, 2, "すべり面標高・不安定土塊厚さを入力する"},
    {1221, 0, "選択領域編集が無効です"},
    {1221, 1, "選択領域で編集できます"},
    {1222, kAny, "切盛処理を行うと元の地形に戻せなくなります。\n切盛処理を行ってよろしいですか？"},
    {1223, 0, "時間の流れが逆です."},
    {1223, 1, "時間が前と同じです."},
    {1224, kAny, "入力データが正しくない場所があります。"},
    {1225, kAny, "空欄か正しいデータではありません."},
    {1226, 1, "必要な入力項目が、白色の背景で示されています。"},
    {1227, kAny, "データ保存は最新のバージョンで行います。"},
    {1228, kAny, "これ以降同じキーを押すまで、\nデータ保存は旧形式で行います。"},
    {1229, 0, "画面の動かし方のガイド"},
    {1229, 1, "Systems\\MouseMoveJ.mht"},
    {1230, 0, "すべり面の摩擦係数 tanφ"},
    {1230, 1, "すべり面の粘着力 C"},
    {1230, 2, "現在の土塊分布 H"},
    {1230, 3, "X 方向の速度 U"},
    {1230, 4, "Y 方向の速度 V"},
    {1230, 5, "X 方向の単位流量 MFX"},
    {1230, 6, "Y 方向の単位流量 NFY"},
    {1230, 7, "最大土塊高さ"},
    {1230, 8, "通算土塊移動量"},
    {1230, 9, "最大速度履歴 √(U^2+V^2)"},
    {1230, 10, "X方向震度係数 Kx"},
    {1230, 11, "Y方向震度係数 Ky"},
    {1230, 12, "鉛直震度係数 Kv"},
    {1231, 0, "現在の津波高さ"},
    {1231, 1, "現在までの津波高さ最大値"},
    {1231, 2, "現在の土塊分布 H"},
    {1231, 3, "Y 方向の速度 V"},
    {1232, 0, "計算結果出力先のフォルダを選択してください"},
    {1232, 1, "計算結果が存在するフォルダを選択してください"},
    {1233, kAny, "10分間雨量"},
    {1234, kAny, "雨量"},
    {1235, 0, "地震力 (震度係数 K) の状況"},
    {1235, 1, "現在、地震力は設定されていません。"},
    {1235, 2, "10分間雨量"},
    {1235, 3, "現在、雨量は設定されていません。"},
    {1236, 0, "計算ピッチ … "},
    {1236, 1, "(倍)"},
    {1237, kAny, "桁"},
    {1238, kAny, "システム専用フォルダ"},
    {1239, kAny, "境界位置"},
    {1240, kAny, "設定項目"},
    {1241, 0, "土質パラメータ必須入力項目一覧"},
    {1241, 1, "Systems\\SoilParamJ.mht"},
    {1243, 0, "地すべり領域の設定"},
    {1243, 1, "Systems\\SetMorvaneJ.mht"},
    {1244, kAny, "パラメータを確定します。よろしいですか？"},
};

// Inserted into the text of message 1003.
constexpr std::string_view kProgramName = "Selvora";

}  // namespace

std::string LoadMessageText(std::int32_t id, std::int32_t variant) {
  // Only the texts built in code are handled here; everything else comes from the table. For
  // example, (1036, 2) has no entry and gives an empty string.
  switch (id) {
    case 1003:
      return std::string("このファイルは ") + std::string(kProgramName) +
             " のデータファイルではありません。";
    case 1023: {
      // The variant is the surface whose import is refused; the text names
      // the edit mode that derives it from the other two.
      std::string_view part;
      // A variant outside 0..2 leaves part empty, but the surrounding text is still returned.
      if (variant == 0) part = "「すべり面標高・不安定土塊厚さ」です。\n\n地表面標高";
      else if (variant == 1) part = "「地表面標高・不安定土塊厚さ」です。\n\nすべり面標高";
      else if (variant == 2) part = "「地表面標高・すべり面標高」です。\n\n不安定土塊厚さ";
      return "現在の編集モードは" + std::string(part) + "のデータ読込はできません。";
    }
    case 1034: {
      std::string_view part;
      // Variants 0..3 are covered the same way; any other leaves part empty.
      if (variant == 0) part = "土質パラメータを設定する";
      else if (variant == 1) part = "Control Point から Mesh Data への変換を行う";
      else if (variant == 2) part = "地形の断面を表示する";
      else if (variant == 3) part = "不安定土塊成分を設定する";
      return std::string(part) + "前に、計算領域設定が必要です。";
    }
    case 1226:
      if (variant == 0)
        return "パラメータ Bss は \"すべり面の飽和度に依存する過剰間隙水圧発生率\" です。";
      // Other variants of 1226, such as 1, come from the table.
      break;
    default:
      break;
  }
  // Linear scan; the first match wins.
  for (const MessageEntry& e : kMessages) {
    if (e.id == id && (e.variant == kAny || e.variant == variant)) return std::string(e.text);
  }
  return {};
}

std::string SaveCaseForResultsText() {
  // Variant 0 matches the kAny entry of 1039. The explanation that follows is joined after a blank
  // line.
  return LoadMessageText(1039, 0) +
         "\n\n出力先フォルダが指定されていないので、計算結果はデータファイルと同じフォルダに出力します。\n"
         "先にデータファイルを保存するか、出力先フォルダを指定してください。";
}

namespace {

// The reason the system gave, in Japanese (empty for none, or for one
// without a text of its own).
std::string CauseText(const std::error_code& code) {
  // Only system- and generic-category codes are mapped, and their values are compared with errno
  // constants. A code from any other category gets no reason.
  if (!code || (code.category() != std::system_category() && code.category() != std::generic_category()))
    return {};
  struct Cause {
    int code;
    const char* text;
  };
  static const Cause causes[] = {
      {ENOENT, "ファイルまたはフォルダがありません。"},
      {EACCES, "アクセスが許可されていません。"},
      {EPERM, "操作が許可されていません。"},
      {ENOSPC, "ディスクの空き容量が足りません。"},
      {EDQUOT, "ディスクの使用量の上限を超えています。"},
      {EROFS, "読み取り専用の場所です。"},
      {EISDIR, "フォルダです。"},
      {ENOTDIR, "途中の名前がフォルダではありません。"},
      {EIO, "入出力エラーが起きました。"},
      {ENAMETOOLONG, "名前が長すぎます。"},
      // A file that a running program holds may not be replaced.
      {ETXTBSY, "書き込みが許可されていません。"},
  };
  for (const Cause& c : causes)
    if (code.value() == c.code) return c.text;
  return {};
}

// What failed, on which file (where one was named), and why.
std::string FailureText(std::string text, const std::filesystem::path& path, const std::error_code& code) {
  // The path follows ": ". With a reason, the reason goes on its own line; without one, the
  // sentence is closed with "。".
  if (!path.empty()) text += ": " + path.string();
  const std::string cause = CauseText(code);
  return text + (cause.empty() ? "。" : "\n" + cause);
}

}  // namespace

std::string ErrorDetailText(const std::exception& error) {
  // Only path1 is reported.
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
    return FailureText("ファイル操作に失敗しました", fs->path1(), fs->code());
  if (const auto* file = dynamic_cast<const platform::FileError*>(&error)) {
    // A Save operation selects the save text; any other operation gets the read text.
    const bool saving = file->Operation() == platform::FileOperation::Save;
    return FailureText(saving ? "ファイルを保存できませんでした" : "ファイルを読み込めませんでした", file->Path(),
                       file->Code());
  }
  if (const auto* encoding = dynamic_cast<const platform::cp932::EncodingError*>(&error)) {
    const std::string text = "シフト JIS (CP932) で表せない文字が含まれています";
    if (encoding->Character().empty()) return text + "。";
    // Names the character and its code point as at least four hex digits, and then what the file
    // reads it back as, when that is known.
    std::string named = text + ": 「" + encoding->Character() + "」 (U+" +
                        platform::Format("%04X", static_cast<unsigned>(encoding->CodePoint()));
    if (!encoding->ReadsBackAs().empty())
      named += "。ファイルからは「" + encoding->ReadsBackAs() + "」として読まれます";
    return named + ")。";
  }
  // Checked before ArchiveError, so a premature end gets its own text even if it is also an
  // ArchiveError.
  if (dynamic_cast<const platform::EndOfArchive*>(&error) != nullptr)
    return "ファイルが途中で終わっています (壊れているか、別の形式のファイルです)。";
  if (dynamic_cast<const platform::ArchiveError*>(&error) != nullptr)
    return "ファイルの内容が正しくありません (壊れているか、別の形式のファイルです)。";
  // Any other exception type gets this generic text.
  return "予期しないエラーが起きました。";
}
