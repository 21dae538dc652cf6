#pragma once

#include "BancoDados.h"
#include "ChaveEADTeste.h"
#include "Relogio.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TDialogosRoteiro;

// A test of the start-up: a fresh, empty program folder (PDV_APP_DIR) for the
// test, the splash messages recorded at every wait, and nothing of the start-up
// left behind (data module, forms, connections, the program's end mark).
class TesteInicio : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file Nome of the program folder.
    QString Arquivo(const QString& Nome) const;
    void Escreve(const QString& Nome, const QByteArray& Bytes) const;
    QByteArray Le(const QString& Nome) const;
    // Conexao.ini with the given kinds (and EMPRESA when given).
    void EscreveIni(const QByteArray& BD, const QByteArray& BDBalcao, const QByteArray& Empresa = QByteArray()) const;

    // The messages of the sale screen's creation on a terminal whose printer is not
    // configured (the starter rows: the authenticated-files list announced, then the
    // printer's), answered OK.
    static void CaixaSemImpressora(TDialogosRoteiro& Dialogos);

    // The texts the splash screen showed at its waits, in order.
    QStringList MensagensSplash() const;

    // A fresh Firebird database (local or backoffice) built from db/, closed; its file.
    static QString BancoFirebird(const QString& Banco = QStringLiteral("local"));

private:
    class TRelogioSplash : public TRelogio {
    public:
        QDateTime Agora() override;
        void Dorme(int Milissegundos) override;
        QStringList Mensagens;
    };
    QTemporaryDir FPasta;
    // The signer's key of the authenticated-files list the sale screen writes.
    TChaveEADTeste FChaveEAD;
    QByteArray FPastaAnterior;
    TRelogioSplash FRelogio;
};
