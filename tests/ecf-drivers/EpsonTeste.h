#pragma once

// The component driving the Epson driver over a pseudo-terminal, with the fake Epson
// printer answering on its far end; and the same driver on the port "USB", talking
// through the fake InterfaceEpson.dll.

#include "Ambiente.h"
#include "EpsonFalsa.h"
#include "ImpressoraFalsaTeste.h"
#include "ZIVoECFEpson.h"

#include <QDir>
#include <QFile>

#include <termios.h>

class ImpressoraEpson : public ImpressoraFalsaTeste<TEpsonFalsa, TZIVoECFEpson, ecfEpson> {
protected:
    void SetUp() override
    {
        ImpressoraFalsaTeste::SetUp();
        Impressora.Responde("0905/0000", {"48"});
        Impressora.Responde("0585/0000", {"3", "2"});
        Impressora.Responde("0402/0000", {"EP0123456789", "MFD0001", "x", "TM-T81 FBII", "x", "01.00.03", "", "",
                                          "01022010"});
    }

    void Ativa()
    {
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }

    // The speed the program set on the pseudo-terminal.
    int Velocidade() const
    {
        const termios t = Serial.Configuracao();
        switch (cfgetospeed(&t)) {
        case B9600: return 9600;
        case B38400: return 38400;
        case B115200: return 115200;
        default: return 0;
        }
    }
};

// A folder of its own per test, with the fake library's log and configuration.
class BibliotecaFalsa {
public:
    QString Pasta;
    QString Log;
    QString Config;

    BibliotecaFalsa()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/epson-%1/").arg(QLatin1String(info->name()));
        TesteAmbiente::Apaga(Pasta);
        QDir().mkpath(Pasta);
        Log = Pasta + QStringLiteral("lib.log");
        Config = Pasta + QStringLiteral("lib.cfg");
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(Log));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(Config));
    }
    ~BibliotecaFalsa()
    {
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        TesteAmbiente::Apaga(Pasta);
    }
    void Configura(const QByteArray& Texto) const { TesteAmbiente::EscreveArquivo(Config, Texto); }
    QStringList Chamadas() const
    {
        const QByteArray t = TesteAmbiente::LeArquivo(Log);
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
    void LimpaChamadas() const { TesteAmbiente::Apaga(Log); }
};
