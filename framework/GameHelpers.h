// The framework's small text, number and address helpers. Free functions without state;
// any thread (GetLocalIp starts and stops WinSock around its lookup).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Removes the blanks (' ' only) at both ends, in place; returns text (null stays null).
char* TrimBlanks(char* text);
// Cuts text in place at every '|' into at most maxFields fields. fields (maxFields of them) is
// zeroed first, so missing fields stay null. Returns the number of fields: 0 for a null text,
// 1 for an empty one. What lies after the last field taken goes to *rest, else null.
int SplitFields(char* text, char** fields, int maxFields, char** rest);
// The wealth title of a silver amount.
void GetWealthTitle(int nSilver, CString& title);
// "R G B" in decimal, separated by blanks, each cut to 8 bits; when fewer than three are given
// the last one stands for the missing ones. An empty text gives the default.
COLORREF ParseRgbTriple(LPCSTR text, COLORREF defaultColor);
CString IntToString(int value);
// A new[]'d copy of the text for a posted or sent message: nBufferBytes long (the text cut on
// a character boundary to fit), or just long enough when nBufferBytes is 0. Null stays null.
char* NewTextCopy(LPCSTR text, size_t nBufferBytes = 0);
// The dotted text of an IPv4 address in network order.
CString IpToString(DWORD address);
// The first IPv4 address (network order) of the local host name; 0 when there is none.
DWORD GetLocalIp();
// Prefixes "http://" unless the address already begins with "http://" or "https://"
// (ignoring case).
void EnsureHttpPrefix(CString& address);
// Overwrites the bytes with zeros in a way the compiler keeps: for passwords and answers.
void WipeSecret(void* data, size_t size);
