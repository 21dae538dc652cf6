#pragma once

// The ESC/POS receipt and kitchen printer component TZIVoPosPrinter: its settings
// (model, port, code page, columns, tags, buffer, bar-code, QR-code and logo
// settings) and the port it opens through the device layer. Printing through the
// command sets of the printer families is added on top of this.

#include "Exception.h"
#include "ZIVoDevice.h"
#include "ZIVoECFConfigBarras.h"

#include <QObject>
#include <QString>
#include <memory>

// Command set of a printer family.
enum TZIVoPosPrinterModelo {
    ppTexto,        // plain text
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos
};

// Code page of the printed text.
enum TZIVoPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

// The code page number of a TZIVoPosPaginaCodigo (437, 850, 852, 860, 65001, 1252; pcNone 0).
int NumeroPaginaCodigo(TZIVoPosPaginaCodigo Pagina);
// The TZIVoPosPaginaCodigo of a code page number (0 is pcNone); false for any other number.
bool PaginaCodigoPorNumero(int Numero, TZIVoPosPaginaCodigo& Pagina);

// Failures of the component with its own messages.
class EPosPrinterException : public Exception {
public:
    using Exception::Exception;
};

// QR-code settings; the writers hold each value in its range.
class TZIVoConfigQRCode {
public:
    int Tipo() const { return fTipo; }              // QR model, 1 or 2
    void SetTipo(int Valor);
    int LarguraModulo() const { return fLarguraModulo; }  // module size, 1 to 16
    void SetLarguraModulo(int Valor);
    int ErrorLevel() const { return fErrorLevel; }  // 0 to 3: L, M, Q, H
    void SetErrorLevel(int Valor);

private:
    int fTipo = 2;
    int fLarguraModulo = 4;
    int fErrorLevel = 0;
};

// The logo kept in the printer's memory: its key codes and magnification.
class TZIVoConfigLogo {
public:
    quint8 KeyCode1 = 32;
    quint8 KeyCode2 = 32;
    quint8 FatorX = 1;
    quint8 FatorY = 1;
    bool IgnorarLogo = false;  // the logo tag prints nothing
};

class TZIVoPosPrinter : public QObject {
    Q_OBJECT
public:
    explicit TZIVoPosPrinter(QObject* AOwner = nullptr);
    // Deactivates.
    ~TZIVoPosPrinter() override;

    // The port, named "ZIVoDevice": serial settings and time-out.
    TZIVoDevice* Device() const { return fDevice.get(); }
    // Port name, kept in the device (which refuses a change while the port is open).
    QString Porta() const { return fDevice->Porta(); }
    void SetPorta(const QString& Valor) { fDevice->SetPorta(Valor); }

    TZIVoPosPrinterModelo Modelo() const { return fModelo; }
    // Another value deactivates the component first.
    void SetModelo(TZIVoPosPrinterModelo Valor);

    TZIVoPosPaginaCodigo PaginaDeCodigo = pc850;
    int ColunasFonteNormal = 48;  // characters per line in the normal font
    quint8 EspacoEntreLinhas = 0;  // line spacing; 0: the printer's default
    int LinhasEntreCupons = 21;    // blank lines fed before a cut
    bool CortaPapel = true;        // the cut tags send the cut command
    bool TraduzirTags = true;
    bool IgnorarTags = false;
    int LinhasBuffer = 0;          // buffered lines that make the buffer print itself; 0: never
    bool ControlePorta = false;    // the port is open only while printing
    QString ArqLOG;                // log file; empty: none

    // Bar codes: no human-readable text, line width and height 0 (the printer's default).
    TZIVoECFConfigBarras* ConfigBarras() const { return fConfigBarras.get(); }
    TZIVoConfigQRCode* ConfigQRCode() const { return fConfigQRCode.get(); }
    TZIVoConfigLogo* ConfigLogo() const { return fConfigLogo.get(); }

    bool Ativo() const { return fAtivo; }
    // true: Ativar; false: Desativar.
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    // Nothing when active. Opens the port; a port that cannot be opened raises the
    // device layer's EZIVoDeviceErro and leaves the component inactive.
    void Ativar();
    // Nothing when inactive. Closes the port.
    void Desativar();

private:
    std::unique_ptr<TZIVoDevice> fDevice;
    std::unique_ptr<TZIVoECFConfigBarras> fConfigBarras;
    std::unique_ptr<TZIVoConfigQRCode> fConfigQRCode;
    std::unique_ptr<TZIVoConfigLogo> fConfigLogo;
    TZIVoPosPrinterModelo fModelo = ppTexto;
    bool fAtivo = false;
};
