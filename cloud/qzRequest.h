#pragma once
// Background and one-time-key requests to the maker's accounts service.
#include <QString>

#include "cloud/qzHttpThreadGet.h"

bool GetEmAndamento(const QString &aURL, const QString &aParams);
// Starts a ThttpThreadGet unless aSkipIfRunning is set and the same request is running; true when one
// started.
bool IniciaGetThread(const QString &aURL, const QString &aParams, bool aAddChaveSeg,
                     ThttpThreadGet::TOnTerminate aOnTerminate, bool aSkipIfRunning, bool aRetryOnErro);
// The reply body, empty when the request failed; never raises. With aAddChaveSeg the parameters get
// "chaveseg=<one-time key>&senhaseg=<its digest>".
QString GetUrlChaveSeg(const QString &aURL, const QString &aParams, bool aAddChaveSeg);
QString GetChaveSeg();
// 32 upper-case hex digits: MD5 of the authenticity key followed by aTexto, in the Windows code page.
QString GeraSenhaSeg(const QString &aTexto);
