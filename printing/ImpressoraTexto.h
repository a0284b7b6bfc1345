#pragma once
// The receipt module's output to text printers: raw jobs through the print system (the text of a dot-matrix
// template, a text file, the drawer pulse) and receipts written straight to a serial port wrapped in the
// printer profile's codes. Every failure throws qz::device::DeviceError with a message for the user.
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

class TPerfilImpressora;
class TqzConfigRecibo;

// The bytes as one raw job named "QEL" on the printer (an empty name: the default printer; one that is not
// installed: an error naming it). The data type ("TEXT" or "RAW") goes to the debug log: the print system
// passes both through unchanged.
void ImprimeRaw(const QString &aImpressora, const QByteArray &aDados, const QString &aDataType);

// The file as one raw job named after it, handed over in blocks of 32768 bytes.
void PrintFile(const QString &aImpressora, const QString &aArquivo, const QString &aDataType);

// The text file printed as text in Arial of aTamFonte points (10 when not above 0) on the first printer whose
// name holds aImpressora, compared without case (none: the default printer). A file that cannot be read
// throws, naming it.
void PrintTextFile(const QString &aImpressora, const QString &aArquivo, int aTamFonte);

// The bytes that open the drawer: the pulse of the drawer printer's profile (imp_gaveta, else the default
// printer) when it names one, otherwise the terminal's drawer command.
QByteArray BytesGaveta(TqzConfigRecibo &aRecibo);

// Opens the cash drawer: BytesGaveta raw on the printer of imp_gaveta. No bytes send nothing.
void AbreGaveta(TqzConfigRecibo &aRecibo);

// The device of serial port aPorta (1 = COM1), from the local setting "COM1" … "COM8" (a path under /dev).
// A port outside 1 to 8, or without a setting, throws.
QString DispositivoPortaSerial(int aPorta);

// A receipt's text file wrapped in the printer profile's codes, in the order a printer takes them: the
// initialisation (when the profile has one), SetCodePage with its table number, every line (form feeds
// removed) in Windows-1252 with CR LF, SaltoFimRecibo empty lines, and the cut when CortarPapel is on.
QList<QByteArray> PecasRecibo(const TPerfilImpressora &aPerfil, const TqzConfigRecibo &aRecibo,
                              const QString &aArquivo);

// Prints a receipt on the serial text printer: nothing at all when PortaSerial is 0; otherwise loads the
// profile of aImpressora, asks aExporta for the receipt's text file, opens the port and sends PecasRecibo,
// each once the port took the one before. The port is closed on every path.
void ImprimeSerial(const TqzConfigRecibo &aRecibo, const QString &aImpressora,
                   const std::function<QString()> &aExporta);

// The same receipt as one raw job on a printer of the print system, in the profile of that printer's name
// (the defaults when the file has none; nothing is written).
void ImprimeTextoRaw(const TqzConfigRecibo &aRecibo, const QString &aImpressora, const QString &aArquivo,
                     const QString &aDataType);
