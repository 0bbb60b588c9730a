// MFC's document templates: which document, frame and view classes go together under one
// resource id (the frame's title string and icon). The single-document template keeps one
// document and makes the main frame. Owned by the application. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CmdTarget.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName };

    ~CDocTemplate() override = default;

    // The part of the resource string: "title\ndocument name\n...".
    BOOL GetDocString(CString& rString, DocStringIndex index) const;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* CreateNewDocument();
    // The frame by LoadFrame of the resource id, with the view of the template inside.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);
    // A new document (lpszPathName null) in its frame; documents open no files.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void CloseAllDocuments(BOOL bEndSession) = 0;

    UINT m_nIDResource { 0 };
    CRuntimeClass* m_pDocClass { nullptr };
    CRuntimeClass* m_pFrameClass { nullptr };
    CRuntimeClass* m_pViewClass { nullptr };

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    CString m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(
        UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // The one document: made with its frame the first time, emptied again later.
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void CloseAllDocuments(BOOL bEndSession) override;

protected:
    CDocument* m_pOnlyDoc { nullptr };
};
