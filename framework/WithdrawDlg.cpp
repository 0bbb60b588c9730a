#include "framework/WithdrawDlg.h"

#include "framework/BodyReader.h"
#include "framework/GameConnection.h"
#include "framework/GameHelpers.h"
#include "framework/GameRequests.h"
#include "framework/ProtectPwdDlg.h"
#include "framework/PwdKeypadDlg.h"
#include "platform/base/Resources.h"

IMPLEMENT_DYNAMIC(CWithdrawDlg, CSafeBoxTransferDlg)

namespace {

// The query's answer when the account has no protection password.
constexpr int kNoProtectionPassword = 60000;

} // namespace

BOOL CWithdrawDlg::AnswerChallenge(int nCheckCode, int& nAnswer)
{
    if (::FindResource(nullptr, MAKEINTRESOURCE(m_nKeypadTemplate), RT_DIALOG)) {
        CPwdKeypadDlg keypad(this, m_nKeypadTemplate);
        keypad.SetCheckCode(nCheckCode);
        if (keypad.DoModal() != IDOK)
            return FALSE;
        nAnswer = keypad.GetPassword();
        return TRUE;
    }
    CProtectPwdDlg challenge(this);
    challenge.SetCheckCode(nCheckCode);
    if (challenge.DoModal() != IDOK)
        return FALSE;
    nAnswer = challenge.GetAnswer();
    return TRUE;
}

void CWithdrawDlg::OnOK()
{
    int amount = ReadAmount();
    if (amount <= 0)
        return;
    CGameConnection* connection = Connection();
    if (!connection)
        return;
    CString error;
    int code = 0;
    BYTE record[vinq::framework::kSafeBoxQueryRecordSize] = {};
    BOOL queried = UnderWaitText("正在查询保护密码，请稍等......",
        [&] { return connection->QuerySafeBox(error, record, code); });
    int answer = 0;
    if (queried) {
        int checkCode = vinq::framework::BodyReader(record, sizeof record).Int(4);
        if (!AnswerChallenge(checkCode, answer))
            return;
    } else if (code != kNoProtectionPassword) {
        Prompt(error, MB_ICONINFORMATION);
        return;
    }
    BOOL taken = UnderWaitText("正在取银子，请您稍等......",
        [&] { return connection->WithdrawFromSafeBox(error, amount, answer); });
    WipeSecret(&answer, sizeof answer);
    if (taken) {
        error.Format("银子已经成功划入 %s", m_strSourceName.GetString());
        StoreAmount();
    }
    Prompt(error, MB_ICONINFORMATION);
    EndDialog(taken ? IDOK : IDCANCEL);
}
