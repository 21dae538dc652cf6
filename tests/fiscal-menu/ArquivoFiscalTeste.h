#pragma once

#include "Ambiente.h"
#include "ChaveEADArquivo.h"
#include "ParametrosConexao.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"

#include <QFile>
#include <memory>

// The tests of the legal files of a period and of their screens: the fixed clock at
// Momento, the terminal of company 1 with laudo "ABC1234567", and on demand a signing
// key (UsaChave) and the back office reached through the data module's ConectaBalcao
// (UsaBalcao).
class TesteArquivoFiscal : public TesteFiscal {
protected:
    explicit TesteArquivoFiscal(const QDateTime& Momento) : FMomento(Momento) {}
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        Anterior = InstalaRelogio(&Relogio);
        Relogio.Ajusta(FMomento);
        gConfiguracao.IdEmpresa = 1;
        gConfiguracao.Laudo = "ABC1234567";
    }
    void TearDown() override
    {
        InstalaRelogio(Anterior);
        Chave.reset();
        if (FBalcao) {
            TesteAmbiente::Apaga(ParametrosConexao::ArquivoIni());
            TesteAmbiente::Apaga(ParametrosConexao::ArquivoParametros(Tipo(), true));
        }
        TesteFiscal::TearDown();
    }

    // A key made in the folder Nome of the temporary folder signs the files.
    void UsaChave(const QString& Nome)
    {
        Chave = std::make_unique<TChaveEADArquivo>(TesteAmbiente::PastaTemporaria() + "/" + Nome);
    }
    // The back office reopened by ConectaBalcao is the test's.
    void UsaBalcao()
    {
        FBalcao = true;
        const BancoDados::TipoBanco tipo = Tipo();
        const QString nome = BancoDados::NomeDoTipo(tipo);
        ParametrosConexao::GravaTipos(nome, nome);
        TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(tipo, true),
                                      BancoTeste::Parametros("ConexaoBalcao").join("\r\n").toUtf8() + "\r\n");
    }

    // Compares a file's body with the golden file Referencia of the test data; a
    // different body is left in the artefacts folder under that name.
    static void ComparaComReferencia(const QByteArray& Corpo, const QString& Referencia)
    {
        QFile arquivo(PDV_DADOS_MENU "/" + Referencia);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << Referencia.toStdString();
        const QByteArray esperado = arquivo.readAll();
        if (Corpo != esperado)
            TesteAmbiente::EscreveArquivo(TesteAmbiente::PastaArtefatos() + "/" + Referencia, Corpo);
        EXPECT_EQ(Corpo, esperado) << Referencia.toStdString();
    }
    // The lines of a "|"-delimited file whose record code begins with Prefixo, in file order.
    static QStringList Registros(const QByteArray& Corpo, const QString& Prefixo)
    {
        QStringList linhas;
        for (const QByteArray& l : Corpo.split('\n'))
            if (l.startsWith("|" + Prefixo.toLatin1()))
                linhas << QString::fromLatin1(l).trimmed();
        return linhas;
    }

    TRelogioTeste Relogio;
    TRelogio* Anterior = nullptr;
    std::unique_ptr<TChaveEADArquivo> Chave;

private:
    QDateTime FMomento;
    bool FBalcao = false;
};
