#pragma once

// Receipt printers reached over USB only through their maker's library. An adapter
// (a descendant of TZIVoPosPrinterHook, one per brand) wraps the library; adapters
// are registered by brand, and the receipt printer component picks one when it is
// activated on a port whose name begins with "USB" or "DLL" ("USB:EPSON" names the
// brand; "USB" alone takes the first adapter whose library is present). The program
// registers none.

#include "Exception.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Failures of an adapter.
class EZIVoPosPrinterHook : public Exception {
public:
    using Exception::Exception;
};

class TZIVoPosPrinterHook {
public:
    TZIVoPosPrinterHook();
    // Shuts down (the base class's part: a descendant that loads a library unloads it
    // in its own destructor).
    virtual ~TZIVoPosPrinterHook();
    TZIVoPosPrinterHook(const TZIVoPosPrinterHook&) = delete;
    TZIVoPosPrinterHook& operator=(const TZIVoPosPrinterHook&) = delete;

    virtual bool Initialized() const { return fpInitialized; }
    virtual bool Connected() const { return fpConnected; }
    QString PrinterName() const { return fpPrinterName; }
    // File name of the brand's library.
    QString LibName() const { return fpLibName; }
    // The TZIVoPosPrinterModelo of the brand's command set.
    int PosPrinterModel() const { return fpPosPrinterModel; }
    // The port in use: "USB" for a USB or DLL port.
    QString Port() const { return fpPort; }

    // Raises "<class> não foi inicializada" when not initialised.
    virtual void VerificarInicializada();
    // Raises "Não conectado a impressora <PrinterName>" when not connected.
    virtual void VerificarConectada();
    // Loads the brand's library and binds its functions; nothing here.
    virtual void CarregarBiblioteca();
    // Unloads the brand's library when initialised; whether that worked (true when
    // there is nothing to unload).
    virtual bool DescarregarBiblioteca();
    virtual void Init();
    virtual void Shutdown();
    virtual void Open(const QString& APort);
    virtual void Close();
    // Sends bytes through the library.
    virtual void WriteData(const QByteArray& AData);
    // Up to NumBytes bytes received within ATimeOut ms.
    virtual QByteArray ReadData(int NumBytes, int ATimeOut);

    // Whether the brand's library can be used on this computer, and the brand's name in
    // capitals: each adapter hides these two with its own.
    static bool CanInitilize() { return true; }
    static QString Brand() { return QStringLiteral("NONE"); }

protected:
    // Name of the adapter's class for messages.
    virtual QString NomeClasse() const { return QStringLiteral("TZIVoPosPrinterHook"); }

    bool fpInitialized = false;
    bool fpConnected = false;
    QString fpPrinterName = QStringLiteral("NONE");
    QString fpLibName;
    int fpPosPrinterModel = 1;
    QString fpPort;
};

// A registered adapter class: its brand, its library test and how to create it.
struct TZIVoPosPrinterHookClass {
    std::function<QString()> Brand;
    std::function<bool()> CanInitilize;
    std::function<TZIVoPosPrinterHook*()> Create;
};

// The registered adapter classes in registration order.
const std::vector<TZIVoPosPrinterHookClass>& ClassesHook();
void RegistrarClasseHook(const TZIVoPosPrinterHookClass& Classe);
// Registers T by its static Brand and CanInitilize.
template <typename T>
void RegistrarClasseHook()
{
    RegistrarClasseHook(TZIVoPosPrinterHookClass{&T::Brand, &T::CanInitilize, [] { return new T; }});
}
// Empties the registry.
void LimparClassesHook();
