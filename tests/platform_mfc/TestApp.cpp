/*
 * Defines the global application object and maps one thread message and one command to it.
 */
#include "MfcTestSupport.h"

CMfcTestApp theApp;

BEGIN_MESSAGE_MAP(CMfcTestApp, CWinApp)
    ON_THREAD_MESSAGE(kTestThreadMessage, OnTestThreadMessage)
    ON_COMMAND(kTestAppCommand, OnTestCommand)
END_MESSAGE_MAP()
