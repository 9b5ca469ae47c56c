#include "conditions/xml_node.h"

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>";
// Deeper trees than this are not read (the writer has no such limit).
constexpr int kMaxDepth = 255;

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

std::string Unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    bool replaced = false;
    if (text[k] == '&') {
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
