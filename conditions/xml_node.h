// A small element tree with its own reader and writer for the subset of
// XML that the settings store uses: one leading declaration tag, then one
// root element whose elements are either text elements or containers.
// No attributes, comments or self-closing tags. The writer escapes & < >
// and quotes in texts and the reader turns those five references back;
// names are written as they are.
// Names and texts are UTF-8 in memory and code page 932 in the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CXmlNode {
 public:
  enum Kind : std::int32_t { kText = 0, kContainer = 1 };

  explicit CXmlNode(CXmlNode* parent = nullptr) : m_parent(parent) {}
  virtual ~CXmlNode() = default;
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;

  // Fills this node from the file. Returns true when the file was read to
  // the root's closing tag; false when it ends early, leaves the subset or
  // is not valid code page 932 (the tree then holds what was read).
  // platform::FileError when the file cannot be read.
  bool Load(const std::filesystem::path& path);
  // The same over text already in memory (UTF-8).
  bool Parse(std::string_view text);
  // Writes this node and its subtree, replacing the file atomically.
  // platform::FileError when it cannot be written; cp932::EncodingError
  // (before anything is written) for text that code page 932 cannot hold.
  void Save(const std::filesystem::path& path) const;
  // The file's text (UTF-8, CR LF line ends) as Save writes it.
  std::string ToText() const;

  // First node of this subtree (this node first, depth first) with the
  // name; `text` receives its text, or is emptied when nothing matches.
  CXmlNode* FindNode(std::string_view name, std::string& text);
  // Appends a child; the text is kept only for kind 0.
  CXmlNode* AddChild(std::string_view name, std::int32_t kind, std::string_view text);
  // Kind 0 first deletes every child; then sets the kind and the name.
  void Initialize(std::string_view name, std::int32_t kind);

  std::int32_t kind() const { return m_kind; }
  const std::string& name() const { return m_name; }
  const std::string& text() const { return m_text; }
  CXmlNode* parent() const { return m_parent; }
  const std::vector<std::unique_ptr<CXmlNode>>& children() const { return m_children; }

 private:
  class Reader;
  void WriteNode(std::string& out) const;
  int Depth() const;

  std::int32_t m_kind = kText;
  std::string m_name;
  std::string m_text;
  std::vector<std::unique_ptr<CXmlNode>> m_children;
  CXmlNode* m_parent = nullptr;
};
