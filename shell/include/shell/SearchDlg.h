#pragma once

// The "Find Records" dialog and the matcher of both searches. The dialog tests each record
// against a file-name condition, sixteen text conditions and three numeric ones (width and
// height in pixels, size in KB), combined by any or all, and restricted to one file type when
// one is chosen. The find-any search uses a dialog that is never shown, for its matching only.
//
// Typed texts and record texts are UTF-8; letters A to Z match in either case, every other
// byte must be equal.

#include "platform/afx.h"

#include <cstdint>
#include <optional>
#include <string>

class CImageData;

// The text modes of the file-name condition (item data of its combo box).
enum class TextMode : int { Contains = 1, Is = 2, BeginsWith = 3, EndsWith = 4 };

// The numeric operators (item data of the width, height and size combo boxes).
enum class NumberOp : int { Equal = 5, NotEqual = 6, AtLeast = 7, AtMost = 8, Below = 9, Above = 10 };

class CSearchDlg : public CDialog {
    DECLARE_DYNAMIC(CSearchDlg)
public:
    static constexpr int kConditionCount = 16;

    explicit CSearchDlg(CWnd* parent = nullptr);
    ~CSearchDlg() override = default;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Whether the record text R passes the condition text Q in the mode; false when either
    // is empty or the mode is unknown.
    static bool MatchText(int mode, const std::string& q, const std::string& r);
    // One numeric condition: with the value 0 the condition is absent (true when matching
    // all, false when matching any); a record without the number fails it.
    bool CompareNumber(int op, UINT value, std::optional<uint64_t> number) const;
    CString GetConditionText(int index) const;
    // The record's text that condition `index` tests; the keywords' condition tests each
    // keyword and has no single text.
    static std::string GetRecordText(int index, const CImageData& record);
    // One text condition, always a "Contains" test.
    bool MatchConditions(int index, const CImageData& record) const;
    // Whether the record's archive text `index` (of the sixteen) contains the find-any text.
    bool MatchAnyField(int index, const CImageData& record) const;
    // The whole "Find Records" test.
    bool MatchRecord(const CImageData* record) const;
    // The whole "Find any" test: the file name and the sixteen archive texts.
    bool MatchRecordAnyText(const CImageData* record);

    // The numbers the conditions compare: width and height only for a JPEG or TIFF whose
    // size is known, the size in KB (bytes / 1024) for every file but a folder.
    static std::optional<uint64_t> RecordWidth(const CImageData& record);
    static std::optional<uint64_t> RecordHeight(const CImageData& record);
    static std::optional<uint64_t> RecordSizeKB(const CImageData& record);

    CString m_strFileName;
    CString m_strField[kConditionCount];
    UINT m_nHeight = 0;
    UINT m_nWidth = 0;
    UINT m_nSize = 0;
    int m_nMatchAll = 0;
    CComboBox m_cbFileNameMode;
    CComboBox m_cbHeightOp;
    CComboBox m_cbWidthOp;
    CComboBox m_cbType;
    CComboBox m_cbSizeOp;
    int m_nFileNameMode = -1;
    int m_nHeightOp = -1;
    int m_nWidthOp = -1;
    int m_nType = -1;
    int m_nSizeOp = -1;
    CString m_strFindText;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    // Whether any condition besides the type is given.
    bool hasConditions() const;
};
