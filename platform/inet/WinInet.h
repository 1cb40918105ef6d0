#pragma once

// The WININET calls the program makes: an HTTP GET of a URL, its status and length, and its body read in
// blocks. Only https is spoken, always with certificate and host-name verification; redirects are not
// followed (a 3xx is an answer like any other). The connect time (TCP and TLS handshake) and the time a
// transfer may go without any byte arriving are bounded; the total time is not: the caller ends a call that
// takes too long by closing its handle (or its session's) from another thread.
#include "platform/base/WinTypes.h"

using HINTERNET = void*;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY = 4;

constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_PROXY = 0x04;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;

// There is no cache: the cache flags change nothing; PRAGMA_NOCACHE sends "Pragma: no-cache".
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100;

// Session options, DWORD milliseconds.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// HttpQueryInfoW: only these levels, only as numbers.
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

// What a session's status callback is told, on the thread of the call, for calls given a context other than 0.
// handle is the session's.
using INTERNET_STATUS_CALLBACK
    = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength);
// The request has gone out whole: the server has it. info points to the DWORD count of bytes sent.
constexpr DWORD INTERNET_STATUS_REQUEST_SENT = 31;
inline const INTERNET_STATUS_CALLBACK INTERNET_INVALID_STATUS_CALLBACK
    = reinterpret_cast<INTERNET_STATUS_CALLBACK>(-1L);

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;

// TRUE with LAN when a network interface other than loopback is up; PROXY when the environment names an
// https proxy (transfers then go through it).
BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);

// A session: the user agent and the time bounds of its requests. Both preconfigured access types take the
// proxy from the environment; no other access type, proxy or flag is supported.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
BOOL InternetSetOptionW(HINTERNET session, DWORD option, LPVOID buffer, DWORD length);
// The callback of the requests opened in the session from now on (null: none); returns the one before it, or
// INTERNET_INVALID_STATUS_CALLBACK with the error when the handle is no session.
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET session, INTERNET_STATUS_CALLBACK callback);

// Sends the GET and returns once the answer's headers have arrived. headers are "Name: value" lines ended by
// "\r\n" (length (DWORD)-1: up to the terminating null). An http or other non-https URL fails with
// ERROR_INTERNET_UNRECOGNIZED_SCHEME.
HINTERNET InternetOpenUrlW(
    HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags, DWORD_PTR context);
// Returns as soon as some of the body has arrived, with up to bytesToRead of it; TRUE with 0 bytes read after
// its end. A connection lost before the announced length arrived fails (after the bytes that did arrive).
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// Closing a request, or the session it was opened in, while another thread waits in InternetOpenUrlW or
// InternetReadFile on it ends that wait at once with ERROR_INTERNET_OPERATION_CANCELLED.
BOOL InternetCloseHandle(HINTERNET handle);
