// Rules that keep a resizable dialog's controls in place: each rule moves
// and/or widens one control by the change of the dialog's size since
// set-up, so the layout depends only on the present size. The windows are
// reached through two small interfaces; controls/wx/resize_manage_wx.h
// binds them to wx windows and to the dialog's size events.
#pragma once

#include <memory>
#include <vector>

struct ResizeRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const ResizeRect&) const = default;
};

struct ResizeSize {
  int cx = 0, cy = 0;
  bool operator==(const ResizeSize&) const = default;
};

// A control as the rules see it.
class IResizeWindow {
 public:
  virtual ~IResizeWindow() = default;
  // The control's rectangle in the dialog's client coordinates.
  virtual ResizeRect GetRectInParent() const = 0;
  // Moves and sizes the control, asking it to repaint.
  virtual void MoveTo(const ResizeRect& rect) = 0;
  // Invalidates the whole control, with erasing.
  virtual void Invalidate() = 0;
};

// The dialog as the rules see it.
class IResizeParent {
 public:
  virtual ~IResizeParent() = default;
  virtual void InvalidateRect(const ResizeRect& rect) = 0;
  virtual void ValidateRect(const ResizeRect& rect) = 0;
};

class CResizeCtrl {
 public:
  virtual ~CResizeCtrl() = default;

  void Init(IResizeParent* parent, IResizeWindow* ctrl, bool moveX, bool moveY, bool sizeX, bool sizeY,
            bool repaint);
  void Apply(int dx, int dy);
  std::unique_ptr<CResizeCtrl> Clone() const;

  IResizeWindow* m_pCtrl = nullptr;
  IResizeParent* m_pParent = nullptr;
  bool m_bMoveX = false;
  bool m_bMoveY = false;
  bool m_bSizeX = false;
  bool m_bSizeY = false;
  bool m_bRepaint = false;
  ResizeRect m_rcOrg;
};

class CResizeManage {
 public:
  virtual ~CResizeManage() = default;

  void Init(ResizeRect rect, ResizeSize minTrack, ResizeSize maxTrack);
  void Add(IResizeParent* dialog, IResizeWindow* ctrl, bool moveX, bool moveY, bool sizeX, bool sizeY,
           bool repaint);
  // Applies the change from the set-up rectangle to `rect` (both window
  // rectangles of the dialog; only their sizes count).
  void Resize(const ResizeRect& rect);
  void RemoveAll();
  void CopyFrom(const CResizeManage& other);
  // Throws std::invalid_argument for an index outside 0 .. count - 1.
  CResizeCtrl& GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_arrCtrl.size()); }
  ResizeSize GetMinTrackSize() const { return m_szMinTrack; }
  ResizeSize GetMaxTrackSize() const { return m_szMaxTrack; }
  ResizeRect GetInitRect() const { return m_rcInit; }

 private:
  std::vector<std::unique_ptr<CResizeCtrl>> m_arrCtrl;
  ResizeRect m_rcInit;
  ResizeSize m_szMinTrack{0, 0};
  ResizeSize m_szMaxTrack{9999, 9999};
};
