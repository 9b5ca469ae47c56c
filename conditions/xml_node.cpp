#include "conditions/xml_node.h"

#include <cstdio>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>";
// Deeper trees than this are not read (the writer has no such limit).
constexpr int kMaxDepth = 255;

// The length of the UTF-8 sequence that starts with the byte (1 for a byte
// that cannot start one: the conversion refuses it later).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Characters that code page 932 cannot hold are written as character
// references ("&#xE9;"), so that such text (a path with "é") is kept.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const char c = text[k];
    switch (c) {
      case '&': out += "&amp;"; ++k; continue;
      case '<': out += "&lt;"; ++k; continue;
      case '>': out += "&gt;"; ++k; continue;
      case '"': out += "&quot;"; ++k; continue;
      case '\'': out += "&apos;"; ++k; continue;
      default: break;
    }
    const std::string_view sequence = text.substr(k, SequenceLength(static_cast<unsigned char>(c)));
    k += sequence.size();
    if (sequence.size() == 1 || platform::cp932::CanEncode(sequence)) {
      out += sequence;
      continue;
    }
    // Invalid UTF-8 throws EncodingError here, as the conversion would.
    const std::u16string units = platform::cp932::Utf8ToUtf16(sequence);
    char32_t code = units[0];
    if (units.size() == 2) code = 0x10000 + ((code - 0xD800) << 10) + (units[1] - 0xDC00);
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(code));
    out += reference;
  }
}

// The UTF-8 form of a character reference's code point; false for a value
// that names no character.
bool AppendCodePoint(std::string& out, unsigned long code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  std::u16string units;
  if (code < 0x10000) {
    units += static_cast<char16_t>(code);
  } else {
    code -= 0x10000;
    units += static_cast<char16_t>(0xD800 + (code >> 10));
    units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
  out += platform::cp932::Utf16ToUtf8(units);
  return true;
}

// A character reference "&#x..;" or "&#..;" at the start of the text: its
// length, with the character appended; 0 when there is none.
std::size_t ReadCharacterReference(std::string_view text, std::string& out) {
  if (!text.starts_with("&#")) return 0;
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  const std::size_t first = hex ? 3 : 2;
  const std::size_t end = text.find(';', first);
  if (end == std::string_view::npos || end == first || end - first > 8) return 0;
  unsigned long code = 0;
  for (std::size_t k = first; k < end; ++k) {
    const char d = text[k];
    int v = -1;
    if (d >= '0' && d <= '9') v = d - '0';
    else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    if (v < 0) return 0;
    code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
  }
  return AppendCodePoint(out, code) ? end + 1 : 0;
}

std::string Unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    bool replaced = false;
    if (text[k] == '&') {
      if (const std::size_t length = ReadCharacterReference(text.substr(k), out)) {
        k += length;
        continue;
      }
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(k, entity.size()) == entity) {
          out += c;
          k += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[k++];
  }
  return out;
}

}  // namespace

// Reads the subset over text in memory; every step reports running out of
// text as failure instead of reading on.
class CXmlNode::Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}

  // Skips to the next "<" (consumed) and reads the tag text up to ">".
  bool ReadTag(std::string& tag) {
    const std::size_t open = m_text.find('<', m_pos);
    if (open == std::string_view::npos) return false;
    const std::size_t close = m_text.find('>', open + 1);
    if (close == std::string_view::npos) return false;
    tag.assign(m_text.substr(open + 1, close - open - 1));
    m_pos = close + 1;
    return true;
  }

  // 1 when the next tag closes `name`, 0 when it is another tag, -1 at the
  // end of the text. The position does not move.
  int IsClosingTagNext(const std::string& name) {
    const std::size_t saved = m_pos;
    std::string tag;
    const bool ok = ReadTag(tag);
    m_pos = saved;
    if (!ok) return -1;
    return tag.size() == name.size() + 1 && tag[0] == '/' && tag.compare(1, std::string::npos, name) == 0
               ? 1
               : 0;
  }

  bool ParseElement(CXmlNode& node, int depth) {
    if (depth > kMaxDepth) return false;
    std::string tag;
    if (!ReadTag(tag)) return false;
    node.m_name = tag;
    // Only an element without children keeps text; text around children
    // is dropped.
    for (bool first = true;; first = false) {
      const int closing = IsClosingTagNext(node.m_name);
      if (closing < 0) return false;
      if (closing == 1) {
        if (first) {
          const std::size_t open = m_text.find('<', m_pos);
          node.m_text = Unescape(m_text.substr(m_pos, open - m_pos));
        }
        break;
      }
      auto child = std::make_unique<CXmlNode>(&node);
      CXmlNode& added = *child;
      node.m_children.push_back(std::move(child));
      node.m_text.clear();
      if (!ParseElement(added, depth + 1)) return false;
    }
    if (!ReadTag(tag)) return false;  // the closing tag
    if (node.m_text.empty()) node.m_kind = kContainer;
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;

 public:
  bool SkipDeclaration() {
    std::string tag;
    return ReadTag(tag);
  }
};

bool CXmlNode::Parse(std::string_view text) {
  Reader reader(text);
  if (!reader.SkipDeclaration()) return false;
  return reader.ParseElement(*this, 0);
}

bool CXmlNode::Load(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path, 64u << 20);
  std::string text;
  try {
    text = platform::cp932::ToUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const platform::cp932::EncodingError&) {
    return false;
  }
  return Parse(text);
}

int CXmlNode::Depth() const {
  int depth = 0;
  for (const CXmlNode* p = m_parent; p != nullptr; p = p->m_parent) ++depth;
  return depth;
}

void CXmlNode::WriteNode(std::string& out) const {
  const std::string indent(static_cast<std::size_t>(Depth()), ' ');
  out += indent;
  out += '<';
  out += m_name;
  out += '>';
  if (m_kind == kContainer) {
    out += "\r\n";
    for (const auto& child : m_children) child->WriteNode(out);
    out += indent;
  } else {
    AppendEscaped(out, m_text);
  }
  out += "</";
  out += m_name;
  out += ">\r\n";
}

std::string CXmlNode::ToText() const {
  std::string out(kDeclaration);
  out += "\r\n";
  WriteNode(out);
  return out;
}

void CXmlNode::Save(const std::filesystem::path& path) const {
  // Converted before anything is written, so unencodable text leaves the
  // old file in place.
  const std::string bytes = platform::cp932::FromUtf8(ToText());
  platform::WriteFileAtomically(path, bytes);
}

CXmlNode* CXmlNode::FindNode(std::string_view name, std::string& text) {
  if (m_name == name) {
    text = m_text;
    return this;
  }
  for (const auto& child : m_children) {
    if (CXmlNode* found = child->FindNode(name, text)) return found;
  }
  text.clear();
  return nullptr;
}

CXmlNode* CXmlNode::AddChild(std::string_view name, std::int32_t kind, std::string_view text) {
  auto child = std::make_unique<CXmlNode>(this);
  child->m_name = name;
  child->m_kind = kind;
  if (kind == kText) child->m_text = text;
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

void CXmlNode::Initialize(std::string_view name, std::int32_t kind) {
  if (kind == kText) m_children.clear();
  m_kind = kind;
  m_name = name;
}
