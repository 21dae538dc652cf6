// The fiscal menu's file and report screens offscreen on both engines: the stock
// screen and its product picker, the payment-means screen, the DAV report and
// PAF_D.txt, the technical production index and its load records. Files are signed
// with a key made for the test and checked with openssl.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "ECFGravador.h"
#include "FichaTecnicaController.h"
#include "GradeProdutos.h"
#include "IniFile.h"
#include "MovimentoVO.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"
#include "UConfigConexao.h"
#include "UDAVEmitidos.h"
#include "UEstoque.h"
#include "UFichaTecnica.h"
#include "UMeiosPagamento.h"
#include "UPAFArquivos.h"
#include "fTbFichaTecnica.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTableView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

namespace {

// Drives the file and report screens by clicking their buttons while a TDialogosRoteiro answers
// the message boxes. SetUp fixes the clock, the terminal globals and a signing key, and puts a
// recording driver, G, behind the printer component. A test then fills its tables, opens a screen,
// and checks what came out: a signed file through Corpo, printed lines through LinhasRelatorio, or
// rows read back from the database. Signed files, keys and scratch files share the program folder,
// so TearDown deletes them for the next test.
class TelasArquivos : public TesteFiscal {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, not this one, hence the
        // check below. Without it the rest would run on an environment that was never prepared.
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        // Set before the first Sh call, which runs its command in this folder; the bare key names
        // below depend on that.
        Pasta = PastaPrograma();
        // Both halves are made in the same branch, so the public key matches the private one.
        // TearDown removes both, and a finished test leaves no key for the next one to reuse.
        Sh("test -f chave-ead.pem || (openssl genrsa -out chave-ead.pem 1024 2>/dev/null && openssl rsa -in chave-ead.pem "
           "-pubout -out pub-ead.pem 2>/dev/null)");
        TIniFile(Pasta + "Conexao.ini").WriteString("EAD", "ArquivoChavePrivada", "chave-ead.pem");
        // Screens that start from the current date become predictable: the payment-means screen
        // must open with 15/03/2024.
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
        gConfiguracao.DataAtualizacaoEstoque = "15/03/2024";
        gConfiguracao.HoraAtualizacaoEstoque = "10:20:30";
        // These globals outlive a test. RelatorioDeDavEmitidos leaves the state at 3 and the
        // business type at 4, so they are put back here before the next screen reads them.
        gEstadoTerminal = 0;
        gRamoEmpresa = 1;
        gMovimento = TMovimentoVO();
        // The model is chosen before the component is activated, and the recorder is fetched from
        // the component after that. G is therefore valid only from this point on.
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        // Canned answers for the values asked of the printer. The serial number returns in the D2
        // lines of PAF_D.txt, and the date and time equal the test clock, so printer and program
        // agree.
        G->Responde("NumSerie", "BE0123456789")
            .Responde("NumCupom", "1520")
            .Responde("NumGNF", "3")
            .Responde("NumGRG", "4")
            .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
        // Drops whatever the setup logged, so the first recorded call in a test comes from the
        // screen. RelatorioDeDavEmitidos relies on this when it looks at entry 0.
        G->LimpaChamadas();
    }
    void TearDown() override
    {
        TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
        for (const char* Nome : {"PAF_E.txt", "PAF_D.txt", "chave-ead.pem", "pub-ead.pem", "corpo.bin", "sig.bin"})
            TesteAmbiente::Apaga(Pasta + Nome);
        // TabelaDeIndicesTecnicos asserts that this folder is absent before it generates, so a
        // leftover one would make its next run fail.
        TesteAmbiente::Apaga(PastaDriveC() + "yelvorn");
        TesteFiscal::TearDown();
    }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

    // The lines of a signed file before its EAD line, after openssl accepted the signature.
    QStringList Corpo(const QString& Arquivo)
    {
        const QByteArray tudo = TesteAmbiente::LeArquivo(Arquivo);
        // The +2 keeps the line break before EAD inside the signed body. For "AB\r\nEAD..." the
        // index is 2, ead is 4 and the body is "AB\r\n". With no EAD line the index is -1 and ead
        // is 1, which the check below rejects, as it does an empty body.
        const qsizetype ead = tudo.lastIndexOf("\r\nEAD") + 2;
        EXPECT_GT(ead, 2) << tudo.toStdString();
        const QByteArray corpo = tudo.left(ead);
        TesteAmbiente::EscreveArquivo(Pasta + "corpo.bin", corpo);
        // Skips the three letters EAD and the closing line break, then turns the hex digits into
        // the raw bytes that openssl expects in a signature file.
        TesteAmbiente::EscreveArquivo(Pasta + "sig.bin", QByteArray::fromHex(tudo.mid(ead + 3).trimmed()));
        // EXPECT rather than ASSERT, because googletest's fatal assertions need a function that
        // returns void and this one returns the lines.
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub-ead.pem -signature sig.bin corpo.bin"), "Verified OK\n");
        QStringList linhas = QString::fromLatin1(corpo).split("\r\n");
        // The body ends in a line break, so the split leaves an empty last element. Removing it
        // lets callers compare the list with the exact lines expected.
        linhas.removeLast();
        return linhas;
    }
    // Keeps the order of the file, so the indexes the tests use on the result follow the order in
    // which the records were written.
    static QStringList ComInicio(const QStringList& Linhas, const QString& Tipo)
    {
        QStringList r;
        for (const QString& l : Linhas)
            if (l.startsWith(Tipo))
                r << l;
        return r;
    }
    static QString Mensagem(const QString& Arquivo) { return "Arquivo armazenado em: " + PastaPrograma() + Arquivo; }
    // The report's lines as the driver got them, without the line breaks the component adds.
    QStringList LinhasRelatorio()
    {
        QStringList l;
        // The prefix "LinhaRelatorioGerencial(" is 24 characters long, and another 4 close each
        // recorded call. What remains between them is the text of the line.
        for (const QString& c : G->Chamadas())
            if (c.startsWith("LinhaRelatorioGerencial("))
                l << c.mid(24, c.size() - 24 - 4).remove('\n');
        return l;
    }
    // Finds the row by product ID, since the row number depends on the current search and its
    // order. Returns -1 when the product is not listed.
    static int Linha(const TGradeProdutos& Grade, int Id)
    {
        for (int i = 0; i < Grade.Produtos->rowCount(); ++i)
            if (Grade.IdLinha(i) == Id)
                return i;
        return -1;
    }
    // Numero and Ndv are separate so that a test can make them differ, as a renumbered DAV does.
    // Valor is text with a decimal point, and CooEcf is stored as text. Incremento goes straight
    // into HASH_INCREMENTO, with -1 for an ordinary row.
    void Dav(int Id, const QString& Numero, const QString& Ndv, const QDate& Dia, const QString& Valor, int Coo, int CooEcf,
            int Incremento = -1)
    {
        ExecutaBalcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, NDV, DATA_EMISSAO, VALOR, COO, COO_DAV_ECF, NUMERO_ECF, "
                      "NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, HASH_INCREMENTO) values (?, ?, ?, ?, ?, ?, ?, '001', "
                      "'MARIA', '98765432100', ?)",
                      {Id, Numero, Ndv, Dia, Valor, Coo, QString::number(CooEcf), Incremento});
    }
    // The amounts are constant and agree with each other: 1.5 x 17 = 25.5. The date is also
    // constant, 5 March 2024, whatever date the header carries.
    void ItemDav(int Id, int IdDav, const QString& Numero, int Item, const QString& Nome, int Incremento = -1)
    {
        ExecutaBalcao("insert into DAV_DETALHE (ID, ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ITEM, QUANTIDADE, "
                      "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                      "HASH_INCREMENTO) values (?, ?, ?, '2024-03-05', ?, 1.5, 17, 25.5, 'N', '7890000000017', ?, 'UN', ?)",
                      {Id, IdDav, Numero, Item, Nome, Incremento});
    }

    QString Pasta;
    // As a member it is constructed before SetUp chooses the printer model and destroyed after
    // TearDown has finished.
    TRegistroGravador Registro;
    // Points at the recorder obtained in SetUp; the fixture does not delete it.
    TECFGravador* G = nullptr;
};

TEST_P(TelasArquivos, EstoqueTotalFaixasEProdutosEscolhidos)
{
    const QString arquivo = Pasta + "PAF_E.txt";
    // One round of the confirm button: scripts the question and, when a file is expected, the
    // message with its path, then returns the E2 lines. With Escreve false the file is not read
    // and the list is empty.
    const auto confirma = [&](TFEstoque& Tela, Dialogs::TResposta Resposta, bool Escreve) {
        // Removed first, so that a file left by an earlier round cannot pass for the result of
        // this one.
        TesteAmbiente::Apaga(arquivo);
        TDialogosRoteiro d;
        d.Mensagem(Resposta, "Deseja gerar o arquivo do Estoque?");
        if (Escreve)
            d.Mensagem(Dialogs::mrOk, Mensagem("PAF_E.txt"));
        Tela.btnConfirma->click();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, Dialogs::TituloPergunta);
        return Escreve ? ComInicio(Corpo(arquivo), "E2") : QStringList();
    };
    TFEstoque tela;
    // isHidden instead of isVisible: the screen is never shown here, and isVisible would be false
    // for all its children, whether or not they had been hidden on purpose.
    EXPECT_TRUE(tela.pgcPesquisa->isHidden());
    EXPECT_EQ(tela.Grade->Produtos->rowCount(), 3);
    // Opened and confirmed at once: every product.
    EXPECT_EQ(confirma(tela, Dialogs::mrYes, true).size(), 3);

    // The partial stock shows the query page; a code range.
    tela.RadioGroup1->SetItemIndex(1);
    // The handler is called by hand, so the test does not depend on whether setting the index
    // fires it.
    tela.RadioGroup1Click();
    EXPECT_FALSE(tela.pgcPesquisa->isHidden());
    EXPECT_EQ(tela.pgcPesquisa->currentWidget(), tela.tsConsulta);
    // Both ends belong to the range: 9902 to 9903 must give two of the three products, starting
    // with the one whose GTIN ends in 024.
    tela.editInicio->setText("9902");
    tela.editFim->setText("9903");
    QStringList e2 = confirma(tela, Dialogs::mrYes, true);
    ASSERT_EQ(e2.size(), 2);
    EXPECT_TRUE(e2[0].contains("7890000000024")) << e2[0].toStdString();

    // The name range, answered No: nothing written.
    tela.RadioGroup2->SetItemIndex(1);
    tela.RadioGroup2Click();
    EXPECT_FALSE(tela.panCodigo->isEnabled());
    EXPECT_TRUE(tela.panNome->isEnabled());
    tela.editNomeInicial->setText("PRODUTO TESTE S");
    tela.editNomeFinal->setText("PRODUTO TESTE T");
    // Only the question is scripted, with no message about a stored file. The lambda has already
    // deleted the previous file, so its absence afterwards shows that No stopped the generation.
    confirma(tela, Dialogs::mrNo, false);
    EXPECT_FALSE(QFile::exists(arquivo));

    // Three products ticked, one unticked: the file of two; the picks go with it.
    tela.pgcPesquisa->setCurrentWidget(tela.tsFiltro);
    TGradeProdutos& grade = *tela.Grade;
    for (int id : {9901, 9902, 9903})
        grade.MarcaLinha(Linha(grade, id));
    // MarcaLinha toggles: the second call on 9902 takes its tick away, leaving 9901 and 9903 as a
    // quoted list separated by commas.
    grade.MarcaLinha(Linha(grade, 9902));
    EXPECT_EQ(grade.CodigosSelecionados(), "'9901','9903'");
    EXPECT_EQ(grade.Produtos->item(Linha(grade, 9902), 0)->checkState(), Qt::Unchecked);
    e2 = confirma(tela, Dialogs::mrYes, true);
    ASSERT_EQ(e2.size(), 2);
    EXPECT_TRUE(e2[0].contains("7890000000017")) << e2[0].toStdString();
    EXPECT_FALSE(e2.join("").contains("7890000000024"));
    // A finished generation leaves the grid ready for another: no picks, no ticks, all three
    // products still listed and the button enabled again.
    EXPECT_TRUE(grade.Selecionados().isEmpty());
    EXPECT_TRUE(tela.btnConfirma->isEnabled());
    EXPECT_EQ(grade.Produtos->rowCount(), 3);
    EXPECT_EQ(grade.Produtos->item(Linha(grade, 9901), 0)->checkState(), Qt::Unchecked);

    // Searches: by the start of the internal code or of the description; a quote
    // lists nothing and raises nothing.
    grade.ConsultaProduto("990");
    EXPECT_EQ(grade.Produtos->rowCount(), 3);
    grade.ConsultaProduto("a'b");
    EXPECT_EQ(grade.Produtos->rowCount(), 0);
    // Index 1 searches by description; index 0, the choice Reinicia goes back to, searches by
    // code.
    grade.rdgFiltrarPor->SetItemIndex(1);
    grade.ConsultaProduto("PRODUTO TESTE S");
    ASSERT_EQ(grade.Produtos->rowCount(), 1);
    EXPECT_EQ(grade.IdLinha(0), 9902);
    // Taken as plain text, this matches no description. Were its quotes to become part of the SQL,
    // the condition would hold for all rows and the grid would not be empty.
    grade.ConsultaProduto("%' or '1'='1");
    EXPECT_EQ(grade.Produtos->rowCount(), 0);
    grade.Reinicia();
    EXPECT_EQ(grade.rdgFiltrarPor->ItemIndex(), 0);
    EXPECT_EQ(grade.Produtos->rowCount(), 3);
    tela.resize(640, 520);
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/estoque.png");
}

// Opening the screen rebuilds M_PAGAMENTOS from sales and invoices, with no button pressed. The
// test seeds rows that must count and rows that must not, compares the table after two openings,
// and then prints the period.
TEST_P(TelasArquivos, MeiosDePagamentoRecriadosEImpressos)
{
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (90, 1)");
    const QString venda = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA) values (?, 90, ?, 'F')";
    Executa(venda, {91, QDate(2024, 3, 1)});
    Executa(venda, {92, QDate(2024, 3, 2)});
    const QString pgto = "insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) values (?, ?, ?)";
    Executa(pgto, {91, 1, "10.5"});
    Executa(pgto, {92, 3, "20"});
    // A cash supply of 100 has no row in the expected result, so it must not be counted as a
    // payment.
    Executa("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR) values (90, ?, 100)", {QDate(2024, 3, 1)});
    Executa("insert into NOTA_FISCAL_CABECALHO (DATA_EMISSAO, TIPO_NOTA, TOTAL_NF) values (?, '1', 7.25)", {QDate(2024, 3, 2)});
    // Same day as the invoice above but of type 2. If it were counted, the NF row would show 9.25
    // instead of 7.25.
    Executa("insert into NOTA_FISCAL_CABECALHO (DATA_EMISSAO, TIPO_NOTA, TOTAL_NF) values (?, '2', 2)", {QDate(2024, 3, 2)});
    // A row from 2020 with no sale behind it. It must be gone after the screen opens, which shows
    // that the table is emptied and not just added to.
    Executa("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values (?, 'VELHO', 'CF', 1, 0)",
            {QDate(2020, 1, 1)});
    const QString consulta = "select DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO from M_PAGAMENTOS "
                             "order by DATA_ACUMULADO, TIPODOC, DESCRICAO";
    const QStringList esperado{"2024-03-01|DINHEIRO|CF|10.5|0", "2024-03-02|CARTAO|CF|20|0", "2024-03-02|DINHEIRO|NF|7.25|0"};
    { TFMeiosPagamento tela; }
    EXPECT_EQ(Linhas(consulta), esperado);
    TFMeiosPagamento tela;
    EXPECT_EQ(Linhas(consulta), esperado);
    EXPECT_EQ(tela.mkeDataIni->text(), "15/03/2024");

    tela.mkeDataIni->setText("01/03/2024");
    tela.mkeDataFim->setText("02/03/2024");
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrYes, "Deseja imprimir o relatório MEIOS DE PAGAMENTOS?");
    tela.btnConfirma->click();
    const QString impresso = LinhasRelatorio().join('\n');
    EXPECT_TRUE(impresso.contains("01/03/2024")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("02/03/2024")) << impresso.toStdString();
    // The report must also be closed on the printer, not merely have its lines sent.
    EXPECT_TRUE(G->Chamadas().contains("FechaRelatorio"));
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/meiospagamento.png");
}

// The report is checked as the driver receives it: the index it is opened with, each line, and the
// R06 record it leaves behind. Later steps reuse the same screen for an empty period and for a
// refused terminal state.
TEST_P(TelasArquivos, RelatorioDeDavEmitidos)
{
    // The number of the management report; it must come back unchanged in the first driver call
    // below.
    gConfiguracao.DavEmitidos = 7;
    Dav(1, "123", "123", QDate(2024, 3, 5), "1234.5", 341, 12);
    TFDavEmitidos tela;
    tela.mkeDataIni->setText("01/03/2024");
    tela.mkeDataFim->setText("15/03/2024");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, "Deseja imprimir o relatório DAV EMITIDOS?");
        tela.btnConfirma->click();
    }
    const QString iguais(48, u'=');
    EXPECT_EQ(G->Chamadas().value(0), "AbreRelatorioGerencial(7)");
    // 1234.5 is printed as 1.234,50, and the two COO numbers are filled with zeros to six digits:
    // 341 gives 000341 and 12 gives 000012.
    EXPECT_EQ(LinhasRelatorio(), (QStringList{iguais, "DAV EMITIDOS", "PERIODO: 01/03/2024 A 15/03/2024", iguais,
                                              "NUMERO     EMISSAO    TITULO           VALOR ",
                                              "COO CUPOM     COO GERENCIAL", iguais,
                                              "123 05/03/2024 ORCAMENTO     1.234,50", "000341     000012", iguais}));
    EXPECT_EQ(Valor("select DENOMINACAO from R06"), "RG");

    // A compounding pharmacy titles it otherwise.
    gRamoEmpresa = 4;
    // Entry 7 is the first DAV, after seven heading lines numbered 0 to 6. The title is not cut or
    // padded: MANIPULACAO is two letters longer than ORCAMENTO and pushes the value two columns to
    // the right.
    EXPECT_EQ(TFDavEmitidos::LinhasRelatorio("01/03/2024", "15/03/2024").value(7), "123 05/03/2024 MANIPULACAO     1.234,50");

    // None in the period: the message, no report; the query-only state: refused.
    G->LimpaChamadas();
    tela.mkeDataIni->setText("01/04/2024");
    tela.mkeDataFim->setText("30/04/2024");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, QString::fromUtf8("Não existem DAV para o período informado."));
        tela.btnConfirma->click();
        EXPECT_EQ(d.Mostrados().value(1).Titulo, Dialogs::TituloInformacao);
    }
    gEstadoTerminal = 3;
    {
        TDialogosRoteiro d;
        // The refusal is the only dialog scripted: the state is tested before the question whether
        // to print is asked.
        d.Mensagem(Dialogs::mrOk, "Terminal em Estado Somente Consulta.");
        tela.btnConfirma->click();
    }
    EXPECT_TRUE(G->Chamadas().isEmpty());
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/davemitidos.png");
}

// Compares the whole file with a stored one, then looks at single fields to show which mark
// belongs to which kind of change. The D2 lines are the DAV headers and the D3 lines their items.
TEST_P(TelasArquivos, ArquivoDeDavEmitidos)
{
    // DAV 1 printed on the management report of the printer; DAV 2 renumbered (its NDV
    // differs) and without a management report; DAV 3 altered outside the program.
    Dav(1, "123", "123", QDate(2024, 3, 5), "25.5", 341, 77);
    // The suffix " - Cancelado" is part of the stored name, but must not reach the D3 line.
    ItemDav(1, 1, "123", 1, "PRODUTO DE TESTE - Cancelado");
    // Passes 0 where untouched rows have -1. This item is the one expected with marks, while item
    // 1 of the same DAV stays without them.
    ItemDav(2, 1, "123", 2, "PRODUTO ALTERADO", 0);
    Dav(2, "124", "999", QDate(2024, 3, 6), "10", 342, 0);
    ItemDav(3, 2, "124", 1, "PRODUTO DE TESTE");
    Dav(3, "125", "125", QDate(2024, 3, 7), "10", 343, 78);
    ExecutaBalcao("update DAV_CABECALHO set VALOR = 11 where ID = 3");
    // The name is set to itself, so the item keeps its text and can still be found in its D3 line.
    ExecutaBalcao("update DAV_DETALHE set NOME_PRODUTO = NOME_PRODUTO where ID = 2");
    Executa("update ECF_IMPRESSORA set TIPO = 'ECF-IF', MARCA = 'EPSON' where ID = 1");

    TFDavEmitidos tela;
    tela.RadioGroup1->SetItemIndex(1);
    tela.mkeDataIni->setText("01/03/2024");
    tela.mkeDataFim->setText("15/03/2024");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrNo, "Deseja gerar o arquivo de DAV EMITIDOS?");
        tela.btnConfirma->click();
        EXPECT_FALSE(QFile::exists(Pasta + "PAF_D.txt"));
    }
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, Mensagem("PAF_D.txt"));
        tela.btnConfirma->click();
    }
    const QStringList linhas = Corpo(Pasta + "PAF_D.txt");
    const QByteArray dourado = TesteAmbiente::LeArquivo(QStringLiteral(PDV_DADOS_MENU) + "/PAF_D.txt");
    // Corpo takes off the last line break, so it is added again before the comparison with the
    // stored file, which has one after its last line.
    EXPECT_EQ(linhas.join("\r\n") + "\r\n", QString::fromLatin1(dourado));
    const QStringList d3 = ComInicio(linhas, "D3");
    ASSERT_EQ(d3.size(), 3);
    // The altered item and every item of the renumbered DAV padded to 100 with "?".
    EXPECT_FALSE(d3[0].contains('?')) << d3[0].toStdString();
    EXPECT_FALSE(d3[0].contains("Cancelado"));
    // Both names have 16 characters, so 84 marks bring them to 100.
    EXPECT_TRUE(d3[1].contains("PRODUTO ALTERADO" + QString(84, u'?'))) << d3[1].toStdString();
    EXPECT_TRUE(d3[2].contains("PRODUTO DE TESTE" + QString(84, u'?'))) << d3[2].toStdString();
    const QStringList d2 = ComInicio(linhas, "D2");
    ASSERT_EQ(d2.size(), 3);
    // The two literals are joined by the compiler; they are split to set the record type apart
    // from the CNPJ that follows it.
    EXPECT_TRUE(d2[0].startsWith("D2" "11222333000181BE0123456789")) << d2[0].toStdString();
    // DAV 2 has 0 as its printer COO, and twenty blanks stand where DAV 1 shows the serial number.
    EXPECT_TRUE(d2[1].startsWith("D2" "11222333000181" + QString(20, u' '))) << d2[1].toStdString();
    // Twenty marks in front of the model fill its 20 characters.
    EXPECT_TRUE(d2[2].contains(QString(20, u'?') + "000000078125")) << d2[2].toStdString();

    // None in the period: the message and no file.
    TesteAmbiente::Apaga(Pasta + "PAF_D.txt");
    tela.mkeDataIni->setText("01/04/2024");
    tela.mkeDataFim->setText("30/04/2024");
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, QString::fromUtf8("Não existem DAV para o período informado."));
    tela.btnConfirma->click();
    EXPECT_FALSE(QFile::exists(Pasta + "PAF_D.txt"));
}

TEST_P(TelasArquivos, TabelaDeIndicesTecnicos)
{
    Executa("update ECF_EMPRESA set CNPJ = '11222333000181', RAZAO_SOCIAL = 'PADARIA BOM PAO LTDA' where ID = 1");
    const QString produto = "insert into PRODUTO (ID, GTIN, NOME) values (?, ?, ?)";
    ExecutaBalcao(produto, {1, "7890000000101", "PAO FRANCES"});
    ExecutaBalcao(produto, {2, "7890000000202", "FARINHA"});
    ExecutaBalcao(produto, {3, "7890000000303", "FERMENTO"});
    ExecutaBalcao(produto, {4, "7890000000404", "SAL"});
    // A product without a sheet; it must not appear in the file.
    ExecutaBalcao(produto, {5, "7890000000505", "BOLO SEM FICHA"});
    const QString ficha = "insert into FICHA_TECNICA (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE) values (?, 1, ?, ?, ?)";
    // The file gives descriptions 30 characters, so this one is cut after TIPO and the quantity
    // follows with no space between.
    ExecutaBalcao(ficha, {10, "FARINHA DE TRIGO ESPECIAL TIPO 1 XX", 2, "0.5"});  // 35 characters
    ExecutaBalcao(ficha, {11, "FERMENTO B", 3, "12.25"});
    ExecutaBalcao(ficha, {12, "SAL", 4, "1234.5"});
    ASSERT_FALSE(QDir(PastaDriveC() + "yelvorn").exists());

    TF_TbFichatecnica tela;
    const QString arquivo = TF_TbFichatecnica::ArquivoIndice();
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, "Salvo em: " + arquivo);
        tela.btnGerar->click();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, Dialogs::TituloInformacao);
    }
    // The company line comes first, then the product, then its components. The first column is 20
    // wide and the second 30. Quantities have a decimal comma, two places and no thousands
    // separator: 1234.5 becomes 1234,50.
    EXPECT_EQ(Corpo(arquivo), (QStringList{
                                  "11222333000181      PADARIA BOM PAO LTDA          ",
                                  "7890000000101       PAO FRANCES                   ",
                                  "7890000000202       FARINHA DE TRIGO ESPECIAL TIPO0,50",
                                  "7890000000303       FERMENTO B                    12,25",
                                  "7890000000404       SAL                           1234,50",
                              }));
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/indicetecnico.png");
}

TEST_P(TelasArquivos, ConsultaDaFichaTecnica)
{
    const QString produto = "insert into PRODUTO (ID, GTIN, NOME, ID_UNIDADE_PRODUTO, VALOR_VENDA) values (?, ?, ?, 1, ?)";
    ExecutaBalcao(produto, {1, "7890000000101", "PAO FRANCES", "0.5"});
    ExecutaBalcao(produto, {2, "7890000000202", "FARINHA", "1234.5"});
    ExecutaBalcao(produto, {3, "7890000000303", "FERMENTO", "2"});
    ExecutaBalcao(produto, {4, "7890000000404", "PAO DOCE", "3"});
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE) values (10, 1, "
                  "'FARINHA DE TRIGO', 2, 0.125)");
    const QString unidade = Valor("select NOME from UNIDADE_PRODUTO where ID = 1");
    // sendEvent delivers the key before it returns, so the grid can be checked on the next line
    // without running an event loop. It does not take ownership, which is why the event may live
    // on the stack.
    const auto f2 = [](QWidget* Campo) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(Campo, &tecla);
    };
    // Created with new because the test later checks that deleting the screen clears the global
    // FFichaTecnica.
    auto* tela = new TFFichaTecnica;
    EXPECT_EQ(FFichaTecnica, tela);

    // Anywhere in the name; typed in small letters.
    gConfiguracao.PesquisaParte = "0";
    tela->editProduto->setText("pao");
    f2(tela->editProduto);
    ASSERT_EQ(tela->Produtos->rowCount(), 2);
    EXPECT_EQ(tela->Produtos->item(0, 1)->text(), "PAO DOCE");
    EXPECT_EQ(tela->Produtos->item(1, 2)->text(), unidade);
    EXPECT_EQ(tela->Produtos->item(1, 3)->text(), "0,50");
    // RIN occurs only inside FARINHA, so it is found while the search looks anywhere in the name.
    // The same text finds nothing once PesquisaParte is 1.
    tela->editProduto->setText("RIN");
    f2(tela->editProduto);
    ASSERT_EQ(tela->Produtos->rowCount(), 1);
    EXPECT_EQ(tela->Produtos->item(0, 3)->text(), "1.234,50");
    // By the start only; a quote finds nothing and raises nothing.
    gConfiguracao.PesquisaParte = "1";
    f2(tela->editProduto);
    EXPECT_EQ(tela->Produtos->rowCount(), 0);
    tela->editProduto->setText("PAO' OR '1'='1");
    f2(tela->editProduto);
    EXPECT_EQ(tela->Produtos->rowCount(), 0);

    // The sheet of the product moved to, and the products not yet in it.
    tela->editProduto->setText("PAO F");
    f2(tela->editProduto);
    ASSERT_EQ(tela->Produtos->rowCount(), 1);
    // Moving to the row is enough to load the product's sheet; no button is pressed.
    tela->gridProdutos->setCurrentIndex(tela->Produtos->index(0, 1));
    ASSERT_EQ(tela->Ficha->rowCount(), 1);
    EXPECT_EQ(tela->Ficha->item(0, 0)->text(), "2");
    EXPECT_EQ(tela->Ficha->item(0, 1)->text(), "FARINHA DE TRIGO");
    EXPECT_EQ(tela->Ficha->item(0, 2)->text(), "0,125");
    // FARINHA starts with F too, but is already in the sheet, so FERMENTO is the single result.
    tela->editComponente->setText("F");
    tela->btnLocalizar->click();
    ASSERT_EQ(tela->Componentes->rowCount(), 1);
    EXPECT_EQ(tela->Componentes->item(0, 1)->text(), "FERMENTO");
    tela->resize(640, 560);
    tela->grab().save(TesteAmbiente::PastaArtefatos() + "/fichatecnica.png");

    // Cancela closes the screen; its caller frees it.
    tela->show();
    tela->btnCancela->click();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(FFichaTecnica, tela);
    delete tela;
    EXPECT_EQ(FFichaTecnica, nullptr);
}

// A load record has its fields separated and closed by bars: ID, product, description, component
// and quantity. Text comes quoted as in SQL, with a doubled quote standing for one, and NULL
// without quotes gives a null column.
TEST_P(TelasArquivos, CargaDaFichaTecnica)
{
    EXPECT_TRUE(TFichaTecnicaController::GravaCargaFichaTecnica("7|1|'FARINHA'|2|0.5|"));
    EXPECT_TRUE(TFichaTecnicaController::ConsultaIdFichaTecnica(7));
    // ID 7 exists already, so the record replaces its row instead of adding another.
    EXPECT_TRUE(TFichaTecnicaController::GravaCargaFichaTecnica("7|1|'O''FARINHA'|3|1.25|"));
    EXPECT_TRUE(TFichaTecnicaController::GravaCargaFichaTecnica("8|1|NULL|4|2|"));
    EXPECT_EQ(Linhas("select ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE from FICHA_TECNICA order by ID"),
              (QStringList{"7|1|O'FARINHA|3|1.25", "8|1|<null>|4|2"}));
    EXPECT_FALSE(TFichaTecnicaController::ConsultaIdFichaTecnica(9));
    // Two records that must be refused, one with text for its ID and one cut short after the
    // description. The count of 2 at the end shows that neither left a row.
    EXPECT_FALSE(TFichaTecnicaController::GravaCargaFichaTecnica("'x'|1|'A'|2|1|"));
    EXPECT_FALSE(TFichaTecnicaController::GravaCargaFichaTecnica("9|1|'A'|"));
    EXPECT_EQ(Valor("select count(*) from FICHA_TECNICA"), "2");
}

// A TEST_P body does not run until its suite is instantiated.
PDV_TESTE_NOS_BANCOS(TelasArquivos);

}  // namespace
