#pragma once

#include "EventosTEF.h"
#include "GerenciadorTEFFalso.h"
#include "ImpressaoQt.h"
#include "ZIVoTEFD.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

// The message of the exception E that Funcao raises, or "<sem exceção>".
template <class E, class F>
QString MensagemDe(F&& Funcao)
{
    try {
        Funcao();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<sem exceção>");
}

// A TEF component with recorded events and its TEF_DIAL client talking to a fake
// manager through the files below the drive root; backups in a fresh folder.
class ClienteTEF : public ::testing::Test {
protected:
    static inline const QString Req = QStringLiteral("C:\\TEF_DIAL\\req\\intpos.001");
    static inline const QString Sts = QStringLiteral("C:\\TEF_DIAL\\resp\\intpos.sts");
    static inline const QString Resp = QStringLiteral("C:\\TEF_DIAL\\resp\\intpos.001");
    static inline const QString Tmp = QStringLiteral("C:\\TEF_DIAL\\req\\intpos.tmp");

    void SetUp() override;
    void TearDown() override;

    // The fake manager answers the files of this client instead (as the client holds them).
    void UsaCliente(TZIVoTEFDClass* Cliente);
    // A backup file of the TEF_DIAL client with these lines.
    void GravaBackup(int Numero, const QStringList& Linhas);
    // The local backup file of a number, of TEF_DIAL or of the client named.
    QString Backup(int Numero, const QString& Cliente = QStringLiteral("TEF_DIAL")) const;
    // The lines of the log file.
    QStringList Log() const;

    QString fPasta;
    std::unique_ptr<TGerenciadorTEFFalso> fGerenciador;
    std::unique_ptr<TZIVoTEFD> fTEFD;
    std::unique_ptr<TEventosTEF> fEventos;
    TZIVoTEFDClass* fDial = nullptr;
};
