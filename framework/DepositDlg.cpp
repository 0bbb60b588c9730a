#include "framework/DepositDlg.h"

#include "framework/GameConnection.h"

IMPLEMENT_DYNAMIC(CDepositDlg, CSafeBoxTransferDlg)

void CDepositDlg::OnOK()
{
    int amount = ReadAmount();
    if (amount <= 0)
        return;
    CString question;
    question.Format("确定要从【%s】划出【%d两】银子到保险箱?", m_strSourceName.GetString(), amount);
    if (Prompt(question, MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
        return;
    CGameConnection* connection = Connection();
    if (!connection)
        return;
    CString error;
    int code = 0;
    BOOL stored = UnderWaitText("正在存银子，请您稍候......",
        [&] { return connection->DepositToSafeBox(error, amount, code); });
    if (stored) {
        Prompt("银子已经存入保险箱！", MB_ICONINFORMATION);
        StoreAmount();
        EndDialog(IDOK);
        return;
    }
    Prompt(error, MB_ICONINFORMATION);
    if (code == 60092) {
        // The most that may leave, as the server said.
        SetAmountText(amount);
        if (CWnd* box = GetDlgItem(m_nAmountBox))
            box->SetFocus();
    }
}
