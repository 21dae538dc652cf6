#pragma once

// What the tests of the command loop share: the component with the test printer on an
// in-process port, the log file of each test, golden files.

#include "Ambiente.h"
#include "CodePage.h"
#include "ECFGravador.h"
#include "PortaInternaTeste.h"
#include "ZIVoDevice.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

// A log file of the running test in the run's temporary folder (removed first).
inline QString ArquivoLogDoTeste()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised case's name holds '/': the file name is made safe before it is
    // joined to the folder, so the log lands inside the temporary folder.
    const QString arquivo = QStringLiteral("%1.%2.log")
                                .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
                                .replace(u'/', u'_');
    const QString nome = TesteAmbiente::PastaTemporaria() + u'/' + arquivo;
    TesteAmbiente::Apaga(nome);
    return nome;
}

// A file's text read as Windows-1252 (empty when missing).
inline QString TextoDoArquivo(const QString& Caminho)
{
    QFile f(Caminho);
    return f.open(QIODevice::ReadOnly) ? DecodificaPagina(f.readAll(), cpSistema) : QString();
}

inline QString Golden(const char* Nome) { return TextoDoArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/") + Nome); }

// The message of the EZIVoECFErro Acao raises ("(nada)" when none).
inline QString MensagemErro(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const EZIVoECFErro& e) {
        return e.Message();
    }
    return QStringLiteral("(nada)");
}

// The component with the test printer on an in-process port (fixed clock), its log in
// the test's own file.
class ImpressoraInterna : public ::testing::Test {
protected:
    TRegistroGravador Registro;
    TPortaInternaTeste Porta;
    TZIVoECF Ecf;
    TECFGravador* G = nullptr;
    QString Log;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        Ecf.Device()->SetPorta(Porta.Nome());
        G = &Gravador(Ecf);
        Log = ArquivoLogDoTeste();
        G->SetArqLOG(Log);
    }
};
