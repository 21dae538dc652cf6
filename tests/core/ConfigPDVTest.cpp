/*
 * Drives the TFrmConfigPDV dialog against PARAM.ini and the ECF_CAIXA table. The fixture removes
 * the product folder first, so a test begins without PARAM.ini unless it writes one itself through
 * Escreve. A test then builds the dialog, reads or sets its combo boxes and, where saving is the
 * subject, clicks btnSalvar and compares the stored rows and the file. Messages the click will
 * raise are queued in a TDialogosRoteiro beforehand.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "TerminalTeste.h"
#include "UConfigPDV.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

// "Configurações" over PARAM.ini of the product folder and the local ECF_CAIXA.
class ConfigPDV : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would run on a terminal that was not set up.
        if (HasFatalFailure())
            return;
        TesteAmbiente::Apaga(PastaDriveC() + "QuellvarPDV");
    }
    QString Arquivo() const { return PastaDriveC() + "QuellvarPDV/PARAM.ini"; }
    // Replaces the whole file. The return type must stay void because ASSERT_TRUE returns without
    // a value, and a failed open ends this helper but not the calling test.
    void Escreve(const QByteArray& Bytes)
    {
        QDir().mkpath(PastaDriveC() + "QuellvarPDV");
        QFile f(Arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    // An absent file and an empty one both give an empty array; a test that must tell them apart
    // uses QFile::exists.
    QByteArray Le() const
    {
        QFile f(Arquivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(ConfigPDV, LeOArquivo)
{
    struct Caso {
        QByteArray Arquivo;
        const char* Caixa;
        const char* Receber;
        const char* Numero;
    };
    // LANCACAIXA=1 shows SIM and CRECEBER=0 shows NAO; a missing key reads as NAO, which the empty
    // file confirms for both combos.
    const Caso casos[] = {
        {"[CONFIGURA]\r\nLANCACAIXA=1\r\nCRECEBER=0\r\n[DADOS]\r\nNUMEROECF=7\r\n", "SIM", "NAO", "7"},
        {"[CONFIGURA]\r\nCRECEBER=1\r\n[DADOS]\r\nNUMEROECF=21\r\n", "NAO", "SIM", ""},  // no LANCACAIXA; 21 is not listed
        {"", "NAO", "NAO", ""},
    };
    for (const Caso& c : casos) {
        Escreve(c.Arquivo);
        auto* d = new TFrmConfigPDV;
        EXPECT_EQ(d->windowTitle(), "Configurações");
        EXPECT_EQ(d->cbxLancaCaixa->currentText(), c.Caixa) << c.Arquivo.constData();
        EXPECT_EQ(d->cbxContasReceber->currentText(), c.Receber) << c.Arquivo.constData();
        EXPECT_EQ(d->cbxNumeroECF->currentText(), c.Numero) << c.Arquivo.constData();
        // The list keeps its 20 entries even after 21 was read: an unlisted number leaves the
        // selection blank and is not added.
        EXPECT_EQ(d->cbxNumeroECF->count(), 20);
        delete d;
    }
}

TEST_P(ConfigPDV, SalvarGravaOCaixaEOArquivo)
{
    struct Caso {
        int Indice;
        const char* Chave;
        const char* Nome;
    };
    // The combo index counts from zero: index 6 is number 7, written as CAIXA7 in the file and
    // padded to three digits as CAIXA 007 in the table.
    const Caso casos[] = {{6, "CAIXA7", "CAIXA 007"}, {11, "CAIXA12", "CAIXA 012"}};
    for (const Caso& c : casos) {
        Escreve("[CONFIGURA]\r\nLANCACAIXA=0\r\n");
        FrmConfigPDV = new TFrmConfigPDV;
        FrmConfigPDV->show();
        FrmConfigPDV->cbxLancaCaixa->setCurrentText("SIM");
        FrmConfigPDV->cbxNumeroECF->setCurrentIndex(c.Indice);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Configurações Salvas com Sucesso...");
        FrmConfigPDV->btnSalvar->click();
        EXPECT_TRUE(FrmConfigPDV->isVisible());  // stays open
        FrmConfigPDV->grab().save(TesteAmbiente::PastaArtefatos() + "/config-pdv.png");
        const QString numero = FrmConfigPDV->cbxNumeroECF->currentText();
        delete FrmConfigPDV;
        EXPECT_EQ(FrmConfigPDV, nullptr);

        // Compared byte for byte, so section order, key order and CRLF are all fixed. CRECEBER,
        // [DADOS] and [CAIXA] appear although the file written above lacked them.
        EXPECT_EQ(Le(), "[CONFIGURA]\r\nLANCACAIXA=1\r\nCRECEBER=0\r\n[DADOS]\r\nNUMEROECF=" + numero.toLatin1() +
                            "\r\n[CAIXA]\r\nCAIXA=" + c.Chave + "\r\n");
        // A single row with ID 1 is expected, so saving replaces the stored register and does not
        // add another.
        EXPECT_EQ(Linhas("select ID, NOME, DATA_CADASTRO, INTEGRADOR from ECF_CAIXA"),
                  QStringList({QStringLiteral("1|%1|2024-03-15|S").arg(c.Nome)}));
    }
}

// The database refuses: the error is shown, and PARAM.ini and ECF_CAIXA stay as they were.
TEST_P(ConfigPDV, FalhaDoBancoNaoTocaOArquivo)
{
    const QByteArray original = "[CONFIGURA]\r\nLANCACAIXA=1\r\nCRECEBER=1\r\n[DADOS]\r\nNUMEROECF=3\r\n[CAIXA]\r\nCAIXA=CAIXA3\r\n";
    struct Caso {
        const char* Nome;
        const char* Sql;  // what makes the save fail
        bool ComTabela;
    };
    // Index 8 below yields CAIXA 009, the name that the check constraint rejects. CAIXA 001 must
    // still be there afterwards, so a deletion made before the refused insert has to be undone.
    const Caso casos[] = {
        {"inserção recusada depois da exclusão", "alter table ECF_CAIXA add constraint CK_CAIXA_TESTE check (NOME <> 'CAIXA 009')", true},
        {"sem tabela", "drop table ECF_CAIXA", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Escreve(original);
        Executa(c.Sql);
        auto* d = new TFrmConfigPDV;
        d->cbxNumeroECF->setCurrentIndex(8);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        d->btnSalvar->click();
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
        delete d;
        EXPECT_EQ(Le(), original);
        // With the table dropped this query would itself fail, so that case checks the file alone.
        if (c.ComTabela) {
            EXPECT_EQ(Linhas("select ID, NOME from ECF_CAIXA"), QStringList({"1|CAIXA 001"}));
        }
    }
}

TEST_P(ConfigPDV, SemNumeroNaoSalva)
{
    auto* d = new TFrmConfigPDV;
    // Without PARAM.ini no number is selected, and saving must stop at the message before touching
    // the file or the table.
    EXPECT_EQ(d->cbxNumeroECF->currentIndex(), -1);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Informe o Número ECF.");
    d->btnSalvar->click();
    delete d;
    EXPECT_FALSE(QFile::exists(Arquivo()));
    EXPECT_EQ(Linhas("select NOME from ECF_CAIXA"), QStringList({"CAIXA 001"}));
}

PDV_TESTE_NOS_BANCOS(ConfigPDV);

}  // namespace
