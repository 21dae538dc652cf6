// The PAF registers, identified sales and movement-by-printer screens offscreen on both
// engines: the files they write (signed, checked with openssl), what the viewer is
// asked to open, the errors shown and the signing panel.
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "GradeProdutos.h"
#include "IniFile.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"
#include "UConfigConexao.h"
#include "UMovimentoECF.h"
#include "URegPAFECF.h"
#include "Visualizador.h"
#include "uVendasCPFCNPJ.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

// Records the files the program opens for the operator.
class TVisualizadorGravador : public Visualizador::TVisualizador {
public:
    // Installs itself and keeps the viewer that was there before, which the destructor puts back.
    // Nested recorders must therefore be destroyed in the reverse order of their creation.
    TVisualizadorGravador() { FAnterior = Visualizador::InstalaVisualizador(this); }
    ~TVisualizadorGravador() override { Visualizador::InstalaVisualizador(FAnterior); }
    // Only notes the path, so no outside program starts during a test, and the order and number of
    // openings can be checked.
    void Abre(const QString& Caminho) override { Abertos << Caminho; }
    QStringList Abertos;

private:
    // Kept to be restored, not owned.
    Visualizador::TVisualizador* FAnterior = nullptr;
};

// Runs the register, identified sales and movement screens with scripted dialogs. SetUp provides
// the signing key, a fixed clock, a printer serial number and the R01 record that carries the same
// serial. The tests click a button, read the signed file back through Corpo, and look at
// Visualizador to see whether the operator would have been shown it. TearDown deletes the files
// and the key setting.
class TelasRegistros : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        Pasta = PastaPrograma();
        // Runs in the program folder and makes the pair only when the private key is absent, so
        // both halves always come from the same run.
        Sh("test -f chave-ead.pem || (openssl genrsa -out chave-ead.pem 1024 2>/dev/null && openssl rsa -in chave-ead.pem "
           "-pubout -out pub-ead.pem 2>/dev/null)");
        TIniFile(Pasta + "Conexao.ini").WriteString("EAD", "ArquivoChavePrivada", "chave-ead.pem");
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
        // Stands in for asking a printer. The value equals SERIE_ECF in the R01 row below, so the
        // two agree.
        FDataModule->ECFNumSerie = [] { return QStringLiteral("BE0123456789"); };
        gConfiguracao.DataAtualizacaoEstoque = "15/03/2024";
        gConfiguracao.HoraAtualizacaoEstoque = "10:20:30";
        Executa("insert into R01 (ID, SERIE_ECF, CNPJ_EMPRESA, CNPJ_SH, INSCRICAO_ESTADUAL_SH, INSCRICAO_MUNICIPAL_SH, "
                "RAZAO_SOCIAL_SH, UF_SH, NOME_PAF_ECF, VERSAO_PAF_ECF, NUMERO_LAUDO_PAF, PRINCIPAL_EXECUTAVEL, SH_RAMO) "
                "values (1, 'BE0123456789', '11222333000181', '11444777000161', 'ISENTO', '123', 'SOFTWARE HOUSE LTDA', "
                "'GO', 'PDV', '1.0', 'ABC1234567', 'PDV.exe', 1)");
    }
    void TearDown() override
    {
        TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
        for (const char* Nome : {"RegistrosPAF.txt", "VendasPorCNPJOUCPF.txt", "assinar.txt", "chave-ead.pem", "pub-ead.pem",
                                 "corpo.bin", "sig.bin"})
            TesteAmbiente::Apaga(Pasta + Nome);
        TesteFiscal::TearDown();
    }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }
    // The lines of a signed file before its EAD line, after openssl accepted the signature.
    QStringList Corpo(const QString& Arquivo)
    {
        const QByteArray tudo = TesteAmbiente::LeArquivo(Pasta + Arquivo);
        // Ends the body just after the line break that precedes EAD, as that break is signed too.
        // A file without an EAD line gives 1, which fails the check below.
        const qsizetype ead = tudo.lastIndexOf("\r\nEAD") + 2;
        EXPECT_GT(ead, 2) << tudo.toStdString();
        const QByteArray corpo = tudo.left(ead);
        TesteAmbiente::EscreveArquivo(Pasta + "corpo.bin", corpo);
        TesteAmbiente::EscreveArquivo(Pasta + "sig.bin", QByteArray::fromHex(tudo.mid(ead + 3).trimmed()));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub-ead.pem -signature sig.bin corpo.bin"), "Verified OK\n");
        // The body ends in a line break, so the last element here is an empty string. Callers pick
        // lines by their start or take the first, and are not affected by it.
        return QString::fromLatin1(corpo).split("\r\n");
    }
    static QStringList ComInicio(const QStringList& Linhas, const QString& Tipo)
    {
        QStringList r;
        for (const QString& l : Linhas)
            if (l.startsWith(Tipo))
                r << l;
        return r;
    }
    static QString Mensagem(const QString& Arquivo) { return "Arquivo armazenado em: " + PastaPrograma() + Arquivo; }

    QString Pasta;
    // A member, so it is in place before SetUp runs and stays installed until the fixture is
    // destroyed.
    TVisualizadorGravador Visualizador;
};

TEST_P(TelasRegistros, RegistrosDoPafComTodosOuEscolhidos)
{
    // Its internal code is 789 but its GTIN starts with 123. The search for 789 below must leave
    // it out, which proves that the GTIN is compared and not the internal code.
    Executa("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO_PDV, HASH_INCREMENTO) "
            "values (9950, 1, '1234567890128', '789', 'OUTRO', 'AAA OUTRO', -1)");
    TFRegPafEcf tela;
    EXPECT_EQ(FRegPafEcf, &tela);
    // The period runs from the first day of the clock's month to the clock's day.
    EXPECT_EQ(tela.mkeDataIni->text(), "01/03/2024");
    EXPECT_EQ(tela.mkeDataFim->text(), "15/03/2024");
    // The small height, while all products are chosen; the partial choice raises it to 504.
    EXPECT_EQ(tela.height(), 183);
    TGradeProdutos& grade = *tela.Grade;
    EXPECT_EQ(grade.Produtos->rowCount(), 4);

    // "Código" is the start of the GTIN; the last description first.
    grade.ConsultaProduto("789");
    QList<int> ids;
    for (int i = 0; i < grade.Produtos->rowCount(); ++i)
        ids << grade.IdLinha(i);
    EXPECT_EQ(ids, (QList<int>{9901, 9902, 9903}));

    const QString arquivo = Pasta + "RegistrosPAF.txt";
    {
        // Every product.
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, "Deseja gerar o arquivo Registros do PAF-ECF?").Mensagem(Dialogs::mrOk, Mensagem("RegistrosPAF.txt"));
        tela.btnGerar->click();
    }
    EXPECT_EQ(ComInicio(Corpo("RegistrosPAF.txt"), "E2").size(), 4);
    // Opened once, with the full path, after the file was stored.
    EXPECT_EQ(Visualizador.Abertos, QStringList(arquivo));

    // Picked products: the partial choice enlarges the window; two of three ticks stay.
    tela.RadioGroup1->SetItemIndex(1);
    tela.RadioGroup1Click();
    EXPECT_EQ(tela.height(), 504);
    EXPECT_FALSE(tela.tsFiltro->isHidden());
    // Searches without a text to drop the 789 filter. Products 9901, 9902 and 9903 take rows 0 to
    // 2, which the ticks below count on, and the fourth product comes last.
    grade.ConsultaProduto();
    for (int linha : {0, 1, 2})
        grade.MarcaLinha(linha);
    // A second call on the same row unticks it, leaving the first and third products.
    grade.MarcaLinha(1);
    EXPECT_EQ(grade.CodigosSelecionados(), "'9901','9903'");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, Mensagem("RegistrosPAF.txt"));
        tela.btnGerar->click();
    }
    const QStringList e2 = ComInicio(Corpo("RegistrosPAF.txt"), "E2");
    ASSERT_EQ(e2.size(), 2);
    EXPECT_TRUE(e2[0].contains("7890000000017")) << e2[0].toStdString();
    EXPECT_TRUE(e2[1].contains("7890000000031")) << e2[1].toStdString();
    EXPECT_TRUE(grade.Selecionados().isEmpty());
    EXPECT_TRUE(tela.btnGerar->isEnabled());
    EXPECT_EQ(Visualizador.Abertos.size(), 2);

    // A generation that fails shows its error and opens nothing.
    tela.RadioGroup1->SetItemIndex(0);
    tela.RadioGroup1Click();
    // No such date exists. The question is still asked and answered Yes, so the error is the
    // second dialog, entry 1, and the viewer's count must stay at 2.
    tela.mkeDataIni->setText("99/99/9999");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk);
        tela.btnGerar->click();
        EXPECT_EQ(d.Mostrados().value(1).Titulo, Dialogs::TituloErro);
    }
    EXPECT_EQ(Visualizador.Abertos.size(), 2);
    // Every button of the screen says what it does.
    for (const QPushButton* b : tela.findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().remove(u'&').trimmed().isEmpty()) << b->objectName().toStdString();
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/registrospaf.png");
}

TEST_P(TelasRegistros, PainelDeAssinatura)
{
    TFRegPafEcf tela;
    {
        // The file dialog cancelled: the panel with an empty name; clicked again it hides.
        TDialogosRoteiro d;
        // Matches the dialog by its class name and closes it as if the operator had cancelled.
        d.Form([](QDialog&) { return int(QDialog::Rejected); }, "QFileDialog");
        tela.btnAssinar->click();
    }
    EXPECT_FALSE(tela.panAssinar->isHidden());
    EXPECT_TRUE(tela.eAssinar->text().isEmpty());
    // No file dialog is scripted for this click: with the panel open, the button just hides it.
    tela.btnAssinar->click();
    EXPECT_TRUE(tela.panAssinar->isHidden());

    // A file chosen and signed: "Concluído!!!"; a file that cannot be signed: the error.
    TesteAmbiente::EscreveArquivo(Pasta + "assinar.txt", "LINHA\r\n");
    {
        TDialogosRoteiro d;
        d.Form(
            [this](QDialog& Dialogo) {
                // The cast holds because this handler is registered for QFileDialog. The file has
                // to exist by now, so it is written before the click.
                static_cast<QFileDialog&>(Dialogo).selectFile(Pasta + "assinar.txt");
                return int(QDialog::Accepted);
            },
            "QFileDialog");
        tela.btnAssinar->click();
    }
    EXPECT_EQ(tela.eAssinar->text(), Pasta + "assinar.txt");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, QString::fromUtf8("Concluído!!!"));
        tela.btnOk->click();
    }
    // The file is signed in place: Corpo finds the EAD line in the same file that was chosen. The
    // original text, "LINHA" and its line break, is the signed body, with the marker found at
    // index 5 and the body 7 bytes long.
    EXPECT_EQ(Corpo("assinar.txt").value(0), "LINHA");
    // No file has this name, so signing fails and the message must mention the digital signature.
    tela.eAssinar->setText(Pasta + "nenhum.txt");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk);
        tela.btnOk->click();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, Dialogs::TituloErro);
        EXPECT_TRUE(d.Mostrados().value(0).Texto.contains("assinatura digital")) << d.Mostrados().value(0).Texto.toStdString();
    }
}

TEST_P(TelasRegistros, VendasIdentificadas)
{
    Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, CPF_CNPJ_CLIENTE, NOME_CLIENTE, VALOR_FINAL) "
            "values (1, '2024-03-05', 'F', '98765432100', 'CLIENTE', 12.5)");
    TFormVendasCPFCNPJ tela;
    // The month comes from the clock without a leading zero.
    EXPECT_EQ(tela.edtMes->text(), "3");
    EXPECT_EQ(tela.edtAno->text(), "2024");
    EXPECT_TRUE(tela.edt1->text().isEmpty());
    // Zero and an empty field both fall back to the current month on leaving the field. The exit
    // handler is called by hand, as the offscreen field never loses focus.
    for (const char* mes : {"0", ""}) {
        tela.edtMes->setText(mes);
        tela.edtMesExit();
        EXPECT_EQ(tela.edtMes->text(), "3");
    }
    tela.edt1->setText("98765432100");
    {
        TDialogosRoteiro d;
        // This screen asks nothing first: the message with the path is the only dialog.
        d.Mensagem(Dialogs::mrOk, Mensagem("VendasPorCNPJOUCPF.txt"));
        tela.btnGerar->click();
    }
    const QStringList z4 = ComInicio(Corpo("VendasPorCNPJOUCPF.txt"), "Z4");
    ASSERT_EQ(z4.size(), 1);
    EXPECT_TRUE(z4[0].contains("98765432100")) << z4[0].toStdString();
    EXPECT_EQ(Visualizador.Abertos, QStringList(Pasta + "VendasPorCNPJOUCPF.txt"));

    // A month that is none: the error, no viewer.
    tela.edtMes->setText("13");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk);
        tela.btnGerar->click();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, Dialogs::TituloErro);
    }
    EXPECT_EQ(Visualizador.Abertos.size(), 1);
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/vendascpfcnpj.png");
}

TEST_P(TelasRegistros, MovimentoPorECF)
{
    // Done before the screen is created, because the list already holds the printers when the
    // constructor returns.
    Executa("update ECF_IMPRESSORA set IDENTIFICACAO = 'CAIXA 1' where ID = 1");
    TFMovimentoECF tela;
    ASSERT_GE(tela.ComboImpressora->count(), 1);
    EXPECT_EQ(tela.ComboImpressora->currentIndex(), 0);
    EXPECT_EQ(tela.ComboImpressora->itemText(0), "CAIXA 1");
    {
        TDialogosRoteiro d;
        // After No there is no second dialog.
        d.Mensagem(Dialogs::mrNo, QString::fromUtf8("Deseja gerar o arquivo eletrônico de movimento?"));
        tela.btnConfirma->click();
    }
    TDialogosRoteiro d;
    // After Yes the screen answers that the file is not available; no path message is expected and
    // no file is read back.
    d.Mensagem(Dialogs::mrYes)
        .Mensagem(Dialogs::mrOk, QString::fromUtf8("Arquivo eletrônico de movimento por ECF não disponível nesta versão."));
    tela.btnConfirma->click();
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/movimentoecf.png");
}

// Without an instantiation the TEST_P bodies above would not run.
PDV_TESTE_NOS_BANCOS(TelasRegistros);

}  // namespace
