// MFC's CDocument: the data behind a set of views. Our documents keep nothing in files:
// a new document starts empty and only tracks whether it was modified. Made by its
// template, deleted when its last view goes (m_bAutoDelete). UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Collections.h"

class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Empties the document and clears the modified flag.
    virtual BOOL OnNewDocument();
    // Destroys the frames of every view, then the document when it deletes itself.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // The document's own map, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    BOOL m_bAutoDelete { TRUE };

protected:
    CString m_strTitle;
    CDocTemplate* m_pDocTemplate { nullptr };
    CPtrList m_viewList;
    BOOL m_bModified { FALSE };

private:
    friend class CDocTemplate;
    friend class CSingleDocTemplate;
};
