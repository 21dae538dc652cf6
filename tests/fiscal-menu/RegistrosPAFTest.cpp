// The PAF-ECF registers file: written from seeded local and back-office databases,
// compared with the golden file, read back by the layout slicer, signed once (openssl
// checks the EAD line); altered rows marked in the ordinary and in the Redução Z copy;
// the Redução Z day file and its copy, never replaced by one with less of the day.
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "IniFile.h"
#include "TesteFiscal.h"
#include "UPAF.h"
#include "UPAFArquivos.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString Serie = QStringLiteral("BE0123456789");

class ArquivoRegistrosPAF : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        Pasta = PastaPrograma();
        Sh("openssl genrsa -out chave-ead.pem 1024 2>/dev/null && openssl rsa -in chave-ead.pem -pubout -out "
           "pub-ead.pem 2>/dev/null");
        TIniFile(Pasta + "Conexao.ini").WriteString("EAD", "ArquivoChavePrivada", "chave-ead.pem");
        FDataModule->ECFNumSerie = [this] { return SerieConectada; };
        gMD5Programa = "0123456789ABCDEF0123456789ABCDEF";
        Carga();
    }
    void TearDown() override
    {
        TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
        for (const char* Nome : {"RegistrosPAF.txt", "chave-ead.pem", "pub-ead.pem", "corpo.bin", "sig.bin"})
            TesteAmbiente::Apaga(Pasta + Nome);
        for (const QString& Nome : QDir(Pasta).entryList({"*.txt"}, QDir::Files))
            if (Nome.front().isDigit())
                TesteAmbiente::Apaga(Pasta + Nome);
        TesteAmbiente::Apaga(Pasta + "REDUCAOZ");
        gMD5Programa.clear();
        TesteFiscal::TearDown();
    }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }

    // The rows of March 2024 behind every register, written as the program writes them
    // (HASH_INCREMENTO -1), and the row counts taken afterwards.
    void Carga()
    {
        Executa("update ECF_IMPRESSORA set CODIGO = '003', TIPO = 'ECF-IF', MARCA = 'EPSON', VERSAO = '01.00.02', "
                "DATA_INSTALACAO_SB = '2023-01-10', HORA_INSTALACAO_SB = '08:30:00', ECF_IMPRESSORA = '1', "
                "HASH_INCREMENTO = -1 where ID = 1");
        Executa("update ECF_CONFIGURACAO set SERIE_ECF = ?, ID_IMPRESSORA_DOCUMENTO_DIA = 1, INCREMENT = 0, "
                "DATA_ATUALIZACAO_ESTOQUE = '2024-03-15', HORA_AT = '10:20:30'",
                {Serie});
        Executa("update ECF_EMPRESA set INSCRICAO_MUNICIPAL = '12345' where ID = 1");
        Executa("update PRODUTO set HASH_INCREMENTO = -1");
        Executa("update UNIDADE_PRODUTO set HASH_INCREMENTO = -1");
        Executa("insert into R01 (ID, SERIE_ECF, CNPJ_EMPRESA, IE_EMPRESA, CNPJ_SH, INSCRICAO_ESTADUAL_SH, "
                "INSCRICAO_MUNICIPAL_SH, DENOMINACAO_SH, NOME_PAF_ECF, VERSAO_PAF_ECF, DATA_INICIAL, DATA_FINAL, "
                "VERSAO_ER, HASH_INCREMENTO) values (1, ?, '11222333000181', 'ISENTO', '11444777000161', '1234567', "
                "'7654321', 'SOFTWARE HOUSE LTDA', 'QUELLVARPDV', '3.1', '2024-03-01', '2024-03-31', '01.10', 0)",
                {Serie});
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_EMPRESA, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR, DATA_ABERTURA) "
                "values (900, 1, 1, 1, '2024-03-05')");
        Executa("insert into R02 (ID, ID_OPERADOR, SERIE_ECF, CRZ, CRZ1, COO, CRO, DATA_MOVIMENTO, DATA_EMISSAO, "
                "HORA_EMISSAO, VENDA_BRUTA, MFD, PAR_ECF, HASH_INCREMENTO) values (1, 1, ?, 12, 12, 345, 1, "
                "'2024-03-05', '2024-03-05', '23:10:05', 150.5, 'S', 'N', -1)",
                {Serie});
        Executa("insert into R03 (ID, ID_R02, CRZ, SERIE_ECF, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, MODELO, "
                "ID_OPERADOR, MFD, HASH_INCREMENTO) values (1, 1, 12, ?, '01T1800', 120.5, 'MP-4000 TH FI', 1, 'S', -1)",
                {Serie});
        Executa("insert into R06 (ID, ID_OPERADOR, SERIE_ECF, COO, GNF, GRG, CDC, DENOMINACAO, DATA_EMISSAO, "
                "HORA_EMISSAO, MF_ADICIONAL, MODELO_ECF, HASH_INCREMENTO) values (1, 1, ?, 340, 20, 3, 0, 'RG', "
                "'2024-03-05', '18:00:00', 'S', 'MP-4000 TH FI', -1)",
                {Serie});
        Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, SERIE_ECF, CCF, COO, DATA_VENDA, VALOR_VENDA, "
                "DESCONTO, ACRESCIMO, VALOR_FINAL, CUPOM_CANCELADO, NOME_CLIENTE, CPF_CNPJ_CLIENTE, STATUS_VENDA, MFD, "
                "MODELO, TP_DESCTO, HASH_INCREMENTO) values (500, 900, ?, 77, 341, '2024-03-05', 30.5, 0.5, 0, 30, 'N', "
                "'JOSE DA SILVA', '12345678909', 'F', 'S', 'MP-4000 TH FI', 'V', -1)",
                {Serie});
        Item(600, 1, 9901, "2", "10", "20", "", "");
        Item(601, 2, 9902, "1.5", "7", "10.5", "PRODUTO IMPRESSO NO CUPOM", "03T1800");
        Executa("insert into ECF_TOTAL_TIPO_PGTO (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, SERIE_ECF, COO, "
                "CCF, VALOR, ESTORNO, MF_ADICIONAL, MODELO_ECF, USUARIO, HASH_INCREMENTO) values (700, 500, 1, ?, 341, "
                "77, 30, 'N', 'S', 'MP-4000 TH FI', 1, -1)",
                {Serie});
        Executa("insert into M_PAGAMENTOS (ID, DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values "
                "(1, '2024-03-05', 'DINHEIRO', 'CF', 30, -1)");
        Executa("insert into M_PAGAMENTOS (ID, DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values "
                "(2, '2024-03-06', 'DINHEIRO', 'NF', 45.9, -1)");
        Executa("insert into M_PAGAMENTOS (ID, DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values "
                "(3, '2024-03-07', 'DINHEIRO', 'NF', 0, -1)");
        Executa("insert into M_PAGAMENTOS (ID, DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values "
                "(4, '2024-04-01', 'DINHEIRO', 'CF', 99, -1)");
        Executa("insert into REGISTROH2 (ID, CNPJ_CRED_CARTAO, NUM_FAB, MF_ADICIONAL, TIPO_ECF, MARCA_ECF, MODELO_ECF, "
                "COO, CCF, VALOR_TROCO, DATA_TROCO, CPF, TITULO, CNPJ_DOACAO, HASH_INCREMENTO) values (1, "
                "'11444777000161', ?, 'S', 'ECF-IF', 'EPSON', 'MP-4000 TH FI', 341, 77, 2.5, '2024-03-05', "
                "'12345678909', '0000000', '11222333000181', -1)",
                {Serie});
        Executa("insert into COMANDA_CABECALHO (ID, ID_EMPRESA, TIPO_COMANDA, ABERTURA, DATA_ABERT, TOTAL, COO, "
                "NUM_FAB_RG, COO_CUPOM, NUM_FAB_C, STATUS, CNPJ) values (15, 1, 'MESA', '2024-03-05 19:45:00', "
                "'2024-03-05', 27.5, 330, ?, 0, '', 'ABERTA', '11222333000181')",
                {Serie});
        Executa("insert into COMANDA_CABECALHO (ID, ID_EMPRESA, TIPO_COMANDA, ABERTURA, DATA_ABERT, TOTAL, STATUS, "
                "CNPJ) values (16, 1, 'MESA', '2024-03-05 20:00:00', '2024-03-05', 5, 'FECHADA', '11222333000181')");
        Executa(QString("insert into COMANDA_DETALHE (ID, ID_COMANDA, %1, GTIN, PRODUTO, QTDE, UNIDADE, VALOR) values "
                        "(1, 15, '2024-03-05 21:00:00', '7890000000017', 'PRODUTO DE TESTE TRIBUTADO', 2.5, 'UN', 11)")
                    .arg(Tipo() == BancoDados::bdFirebird ? "\"DATA\"" : "`DATA`"));

        ExecutaBalcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, TIT_DAV, VALOR, COO, NUMERO_ECF, "
                      "NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, HASH_INCREMENTO) values (1, '123', '2024-03-05', "
                      "'ORCAMENTO', 25.5, 341, '001', 'MARIA', '98765432100', -1)");
        ExecutaBalcao("insert into DAV_DETALHE (ID, ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ITEM, QUANTIDADE, "
                      "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ALIQ, "
                      "SIT_TRIB, DEC_VL_UNIT, DEC_QTDE_ITEM, HASH_INCREMENTO) values (1, 1, '123', '2024-03-05', 1, 1.5, "
                      "17, 25.5, 'N', '7890000000017', 'PRODUTO DE TESTE - Cancelado', 'UN', 18, 'T', 2, 3, -1)");
        ExecutaBalcao("insert into D4 (ID, NUM_DAV, DT_ALT, HOTA_ALT, COD_ITEM, DESC_ITEM, QTDE_ITEM, UNI_ITEM, VL_UNIT, "
                      "VL_DESCTO, VL_ACRES, VL_TOTAL, SIT_TRIB, ALIQ, IND_CANC, DEC_QTDE_ITEM, DEC_VL_UNIT, TIP_ALT, INC) "
                      "values (1, '123', '2024-03-05', '09:15:00', '7890000000017', 'PRODUTO DE TESTE', 1, 'UN', 17, 0, "
                      "0, 17, 'T', 18, 'N', 3, 2, 'A', 0)");

        FDataModule->AtualizaQtdeTotais();
        Executa("update VERIFICACAO set QTDE = 1 where TIPO = 'D4'");
    }
    void Item(int Id, int Ordem, int Produto, const char* Qtde, const char* Unitario, const char* Total,
              const char* Descricao, const char* Totalizador)
    {
        Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, SERIE_ECF, CCF, COO, "
                "GTIN, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, DESCONTO, ACRESCIMO, TOTALIZADOR_PARCIAL, CANCELADO, MFD, "
                "MODELO, ID_OPERADOR, B07DESC, B07TOTALIZADOR, HASH_INCREMENTO) select ?, 500, ?, ?, ?, 77, 341, GTIN, "
                "?, ?, ?, 0, 0, TOTALIZADOR_PARCIAL, 'N', 'S', 'MP-4000 TH FI', 1, ?, ?, -1 from PRODUTO where ID = ?",
                {Id, Produto, Ordem, Serie, QString(Qtde), QString(Unitario), QString(Total), QString(Descricao),
                 QString(Totalizador), Produto});
    }

    // Writes the file of kind Tipo, answering the message that names Anunciado.
    void Gera(const QString& Inicio, const QString& Fim, const QString& Produtos, const QString& Tipo,
              const QString& Anunciado = "RegistrosPAF.txt")
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + Anunciado);
        UPAF::GeraRegistrosPAF(Inicio, Fim, Produtos, "NAO", Tipo);
    }
    // The body of a signed file (up to its EAD line) after openssl accepted the signature.
    QByteArray Corpo(const QString& Arquivo)
    {
        const QByteArray Tudo = TesteAmbiente::LeArquivo(Pasta + Arquivo);
        const qsizetype Ead = Tudo.lastIndexOf("\r\nEAD") + 2;
        EXPECT_GT(Ead, 2);
        EXPECT_EQ(Tudo.count("\r\nEAD"), 1);
        const QByteArray Corpo = Tudo.left(Ead);
        TesteAmbiente::EscreveArquivo(Pasta + "corpo.bin", Corpo);
        TesteAmbiente::EscreveArquivo(Pasta + "sig.bin", QByteArray::fromHex(Tudo.mid(Ead + 3).trimmed()));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub-ead.pem -signature sig.bin corpo.bin"), "Verified OK\n");
        return Corpo;
    }
    QStringList Linhas(const QString& Arquivo = "RegistrosPAF.txt")
    {
        QStringList l = QString::fromLatin1(Corpo(Arquivo)).split("\r\n");
        l.removeLast();
        return l;
    }
    static QStringList DoTipo(const QStringList& Linhas, const QString& Tipo)
    {
        QStringList r;
        for (const QString& l : Linhas)
            if (l.startsWith(Tipo))
                r << l;
        return r;
    }

    QString Pasta;
    QString SerieConectada = Serie;
};

TEST_P(ArquivoRegistrosPAF, ArquivoIgualAoDourado)
{
    Gera("01/03/2024", "31/03/2024", "NAO", "PF");
    const QByteArray Corpo_ = Corpo("RegistrosPAF.txt");
    EXPECT_EQ(QString::fromLatin1(Corpo_), QString::fromLatin1(TesteAmbiente::LeArquivo(PDV_DADOS_MENU "/RegistrosPAF.txt")));

    QProcess p;
    p.start("/usr/bin/python3", {PDV_FATIADOR_PAF, Pasta + "corpo.bin"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("[")) << "slicer output";
}

TEST_P(ArquivoRegistrosPAF, RegistrosAlteradosForaDoPrograma)
{
    AtualizaFora("update R02 set PAR_ECF = 'N' where ID = 1");
    AtualizaFora("update PRODUTO set NOME = NOME where ID in (9901, 9902)");
    AtualizaFora("update PRODUTO set CAMPOEXP2 = 1, CAMPOEXE2 = 1 where ID = 9902");
    AtualizaFora("update REGISTROH2 set CPF = CPF");
    AtualizaFora("update VERIFICACAO set QTDE = 99 where TIPO = 'R05'");
    ExecutaBalcao("update DAV_DETALHE set NUMERO_DAV = '124', HASH_INCREMENTO = -1 where ID = 1");

    for (const char* Tipo : {"PF", "RZ"}) {
        SCOPED_TRACE(Tipo);
        const bool RZ = QLatin1String(Tipo) == QLatin1String("RZ");
        if (RZ)
            Gera("05/03/2024", "05/03/2024", "NAO", "RZ", "3" + QString("00") + Serie + "05032024.txt");
        else
            Gera("01/03/2024", "31/03/2024", "NAO", "PF");
        const QStringList L = Linhas();
        // R02 altered: marked in both kinds; its R03 and the coupon are not.
        ASSERT_EQ(DoTipo(L, "R02").size(), 1);
        EXPECT_TRUE(DoTipo(L, "R02")[0].contains('?')) << DoTipo(L, "R02")[0].toStdString();
        EXPECT_FALSE(DoTipo(L, "R03")[0].contains('?'));
        EXPECT_FALSE(DoTipo(L, "R04")[0].contains('?'));
        ASSERT_EQ(DoTipo(L, "H2").size(), 1);
        EXPECT_TRUE(DoTipo(L, "H2")[0].contains('?')) << DoTipo(L, "H2")[0].toStdString();
        // P2/E2: 9901 altered, 9902 altered but set valid again, 9903 untouched.
        const QStringList P2 = DoTipo(L, "P2");
        ASSERT_EQ(P2.size(), 3);
        EXPECT_TRUE(P2[0].contains('?'));
        EXPECT_FALSE(P2[1].contains('?'));
        EXPECT_FALSE(P2[2].contains('?'));
        // The DAV item whose number differs from its header's.
        ASSERT_EQ(DoTipo(L, "D3").size(), 1);
        EXPECT_TRUE(DoTipo(L, "D3")[0].contains('?')) << DoTipo(L, "D3")[0].toStdString();
        EXPECT_FALSE(DoTipo(L, "D2")[0].contains('?'));
        // A removed sale item: the inclusion/exclusion mark of U1, not in the Z copy.
        EXPECT_EQ(L[0].contains('?'), !RZ) << L[0].toStdString();
    }
}

TEST_P(ArquivoRegistrosPAF, ReducaoZGravaArquivoDoDia)
{
    Executa("update ECF_IMPRESSORA set CODIGO = '3', HASH_INCREMENTO = -1 where ID = 1");
    Executa("insert into ECF_IMP_RZ (ID, PRINT) values (1, 'SIM')");
    const struct {
        QString Serie;
        QString Nome;
    } Casos[] = {{Serie, "300" + Serie + "05022024.txt"},
                 {"ABCDEF01234567890123", "3" + QString("01234567890123") + "05022024.txt"}};
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Serie.toStdString());
        SerieConectada = c.Serie;
        // The connected printer is the till's, with its registration.
        Executa("update ECF_IMPRESSORA set SERIE = ?, HASH_INCREMENTO = -1 where ID = 1", {c.Serie});
        Executa("update R01 set SERIE_ECF = ? where ID = 1", {c.Serie});
        ASSERT_FALSE(QDir(Pasta + "REDUCAOZ").exists());
        Gera("05/02/2024", "05/02/2024", "NAO", "RZ", c.Nome);
        const QByteArray Assinado = TesteAmbiente::LeArquivo(Pasta + "RegistrosPAF.txt");
        EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + c.Nome), Assinado);
        EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "REDUCAOZ/" + c.Nome), Assinado);
        // ECF_IMP_RZ PRINT "SIM": no product or stock registers in the Z copy.
        EXPECT_TRUE(DoTipo(Linhas(), "P2").isEmpty());
        EXPECT_TRUE(DoTipo(Linhas(), "E2").isEmpty());
        TesteAmbiente::Apaga(Pasta + "REDUCAOZ");
    }
}

// The Z's day file that exists is never replaced by one with less of the day: a database
// put back from an older copy that lost a document, an item or a payment of the day
// leaves the file as it was, byte for byte, in both folders, and says so; one that holds
// as much of every kind of the day's records (the stock changed since) replaces it.
TEST_P(ArquivoRegistrosPAF, ArquivoDoDiaNuncaSubstituidoPorMenos)
{
    const QString Nome = "300" + Serie + "05032024.txt";
    Gera("05/03/2024", "05/03/2024", "NAO", "RZ", Nome);
    const QByteArray Primeiro = TesteAmbiente::LeArquivo(Pasta + Nome);
    for (const char* Tipo : {"R02", "R03", "R04", "R05", "R06", "R07", "A2", "H2", "D2", "D3", "D4"})
        ASSERT_EQ(DoTipo(Linhas(Nome), Tipo).size(), Tipo == QLatin1String("R05") ? 2 : 1) << Tipo;

    Executa("update PRODUTO set QTD_ESTOQUE = QTD_ESTOQUE + 1, HASH_INCREMENTO = -1");
    Gera("05/03/2024", "05/03/2024", "NAO", "RZ", Nome);
    const QByteArray Atual = TesteAmbiente::LeArquivo(Pasta + Nome);
    EXPECT_NE(Atual, Primeiro);
    EXPECT_EQ(Atual, TesteAmbiente::LeArquivo(Pasta + "RegistrosPAF.txt"));

    // Each step loses one more of the day's records (the earlier losses stay).
    const struct {
        const char* Perda;
        const char* Sql;
        bool Balcao;
    } Perdas[] = {
        {"the management report (R06)", "delete from R06", false},
        {"the coupon's payment (R07)", "delete from ECF_TOTAL_TIPO_PGTO", false},
        {"an item (R05)", "delete from ECF_VENDA_DETALHE where ID = 601", false},
        {"the DAV's change (D4)", "delete from D4", true},
    };
    for (const auto& p : Perdas) {
        SCOPED_TRACE(p.Perda);
        if (p.Balcao)
            ExecutaBalcao(p.Sql);
        else
            Executa(p.Sql);
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, UPAF::MensagemArquivoMantido(Nome));
        UPAF::GeraRegistrosPAF("05/03/2024", "05/03/2024", "NAO", "NAO", "RZ");
        EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + Nome), Atual);
        EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "REDUCAOZ/" + Nome), Atual);
        // The file written from the database is the general one, signed as ever.
        EXPECT_NE(TesteAmbiente::LeArquivo(Pasta + "RegistrosPAF.txt"), Atual);
    }
    EXPECT_TRUE(UPAF::MensagemArquivoMantido(Nome).startsWith("Arquivo mantido em: " + Pasta + Nome + "\r"));

    // The day file lost from the program folder only: written again there, the copy kept.
    TesteAmbiente::Apaga(Pasta + Nome);
    Gera("05/03/2024", "05/03/2024", "NAO", "RZ", Nome);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + Nome), TesteAmbiente::LeArquivo(Pasta + "RegistrosPAF.txt"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "REDUCAOZ/" + Nome), Atual);
}

TEST_P(ArquivoRegistrosPAF, ProdutosSelecionados)
{
    for (int Id : {12, 15, 20, 31})
        Executa("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, NOME, DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, "
                "HASH_INCREMENTO) values (?, 2, ?, ?, 'PRODUTO', 1, 5, -1)",
                {Id, QString::number(7890000000000LL + Id), "PRODUTO " + QString::number(Id)});
    Gera("01/03/2024", "31/03/2024", "'12','15','31'", "PAF");
    const QStringList L = Linhas();
    const QStringList E2 = DoTipo(L, "E2");
    ASSERT_EQ(E2.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(E2[i].contains(QString("PRODUTO %1 ").arg(QList<int>{12, 15, 31}[i]))) << E2[i].toStdString();
    EXPECT_EQ(DoTipo(L, "P2").size(), 7);

    TDialogosRoteiro Nenhum;
    TesteAmbiente::Apaga(Pasta + "RegistrosPAF.txt");
    for (const char* Lista : {"'12');--", "12,x", "", "'12',,'15'"}) {
        SCOPED_TRACE(Lista);
        EXPECT_THROW(UPAF::GeraRegistrosPAF("01/03/2024", "31/03/2024", Lista, "NAO", "PAF"), EConvertError);
    }
    EXPECT_FALSE(QFile::exists(Pasta + "RegistrosPAF.txt"));
}

TEST_P(ArquivoRegistrosPAF, CupomCanceladoSemPagamentoEDataDoEstoque)
{
    // A cancelled coupon without payments: no document or total amount.
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, SERIE_ECF, CCF, COO, DATA_VENDA, VALOR_VENDA, "
            "DESCONTO, ACRESCIMO, VALOR_FINAL, CUPOM_CANCELADO, STATUS_VENDA, MFD, MODELO, HASH_INCREMENTO) values "
            "(501, 900, ?, 78, 342, '2024-03-06', 12.5, 0, 0, 12.5, 'S', 'C', 'S', 'MP-4000 TH FI', -1)",
            {Serie});
    // The configuration altered: E3 marked, unless R01's E3 sets it valid again.
    AtualizaFora("update ECF_CONFIGURACAO set INCREMENT = 1");
    for (int E3 : {0, 1}) {
        SCOPED_TRACE(E3);
        Executa("update R01 set E3 = ? where ID = 1", {E3});
        Gera("01/03/2024", "31/03/2024", "NAO", "PF");
        const QStringList L = Linhas();
        const QStringList R04 = DoTipo(L, "R04");
        ASSERT_EQ(R04.size(), 2);
        EXPECT_EQ(R04[0].mid(72, 14), "00000000003050");  // SUB_DOCTO of the paid coupon
        EXPECT_EQ(R04[1].mid(72, 14), QString(14, u'0'));
        EXPECT_EQ(R04[1].mid(114, 14), QString(14, u'0'));  // VL_TOT
        ASSERT_EQ(DoTipo(L, "E3").size(), 1);
        EXPECT_EQ(DoTipo(L, "E3")[0].contains('?'), E3 == 0) << DoTipo(L, "E3")[0].toStdString();
    }
    // The program's own stock stamp (INCREMENT -1) leaves E3 valid.
    Executa("update R01 set E3 = 0 where ID = 1");
    Executa("update ECF_CONFIGURACAO set INCREMENT = -1");
    Gera("01/03/2024", "31/03/2024", "NAO", "PF");
    ASSERT_EQ(DoTipo(Linhas(), "E3").size(), 1);
    EXPECT_FALSE(DoTipo(Linhas(), "E3")[0].contains('?')) << DoTipo(Linhas(), "E3")[0].toStdString();
}

// An item's totaliser is the one its Z totals it in: a product of the printer's 18 %
// (the starter data's 06T1800), one printed under its own code, and one under tax
// substitution, which the till keeps as FF and the printer totals as F1.
TEST_P(ArquivoRegistrosPAF, ItensComOsTotalizadoresDaReducaoZ)
{
    Item(602, 3, 9902, "1", "5.5", "5.5", "", "");
    Gera("01/03/2024", "31/03/2024", "NAO", "PF");
    QStringList totalizadores;
    for (const QString& r05 : DoTipo(Linhas(), "R05"))
        totalizadores << r05.mid(229, 7);
    EXPECT_EQ(totalizadores, QStringList({"06T1800", "03T1800", "F1     "}));
}

TEST_P(ArquivoRegistrosPAF, SemR01OArquivoAuxiliarIdentifica)
{
    Executa("delete from R01");
    TIniFile Aux(Pasta + "ArquivoAuxiliar.ini");
    const struct {
        const char* Chave;
        const char* Valor;
    } Valores[] = {{"CNPJ_SH", "11444777000161"}, {"IE_SH", "1234567"},     {"IM_SH", "7654321"},
                   {"NOME_SH", "CASA DO SOFTWARE"}, {"NOME_PAF", "QUELLVARPDV"}, {"VER_PAF", "3.1"}};
    for (const auto& v : Valores)
        Aux.WriteString("PAF", v.Chave, Biblioteca::CifraTexto("C", v.Valor));
    Gera("01/03/2024", "31/03/2024", "NAO", "PF");
    TesteAmbiente::Apaga(Pasta + "ArquivoAuxiliar.ini");
    const QStringList R01 = DoTipo(Linhas(), "R01");
    ASSERT_EQ(R01.size(), 1);
    EXPECT_TRUE(R01[0].startsWith("R01" + Serie)) << R01[0].toStdString();
    EXPECT_EQ(R01[0].mid(154, 40), QString("CASA DO SOFTWARE").leftJustified(40));  // NOME_SH from its own key
    EXPECT_TRUE(R01[0].contains("114447770001611234567")) << R01[0].toStdString();
    // The connected printer's documents under it.
    EXPECT_EQ(DoTipo(Linhas(), "R04").size(), 1);
}

// A file whose registrations (R01) do not name the till's printer would carry none of
// its records: it is refused, saying so, and no file (nor day file) is written. The
// till's printer is the connected one, else the configured one.
TEST_P(ArquivoRegistrosPAF, SemR01DaImpressoraDoCaixaNaoHaArquivo)
{
    Executa("insert into ECF_IMPRESSORA (ID, SERIE, MODELO, MFD, HASH_INCREMENTO) values (2, 'ZV0000000000009', "
            "'OUTRA', 'S', -1)");
    const struct {
        const char* Caso;
        const char* SerieR01;  // the R01 row's serial
        const char* Conectada;
        bool Recusa;
    } Casos[] = {
        {"R01 of another printer of the till", "ZV0000000000009", "BE0123456789", true},
        {"R01 of a serial no printer row has", "ZIVO01NF000000000001", "BE0123456789", true},
        {"the configured printer's R01, none connected", "BE0123456789", "", false},
        {"the connected printer's R01", "BE0123456789", "BE0123456789", false},
    };
    for (const auto& c : Casos) {
        for (const char* Tipo : {"PF", "RZ"}) {
            SCOPED_TRACE(std::string(c.Caso) + " " + Tipo);
            Executa("update R01 set SERIE_ECF = ? where ID = 1", {QString(c.SerieR01)});
            SerieConectada = c.Conectada;
            TesteAmbiente::Apaga(Pasta + "RegistrosPAF.txt");
            TesteAmbiente::Apaga(Pasta + "REDUCAOZ");
            const bool RZ = QLatin1String(Tipo) == QLatin1String("RZ");
            const QString Dia = "3" + QString(c.Conectada).rightJustified(14, u'0') + "05032024.txt";
            TesteAmbiente::Apaga(Pasta + Dia);
            if (!c.Recusa) {
                Gera("05/03/2024", "05/03/2024", "NAO", Tipo, RZ ? Dia : "RegistrosPAF.txt");
                const QStringList R01 = DoTipo(Linhas(), "R01");
                ASSERT_EQ(R01.size(), 1);
                EXPECT_TRUE(R01[0].startsWith("R01" + Serie)) << R01[0].toStdString();
                EXPECT_EQ(DoTipo(Linhas(), "R04").size(), 1);
                continue;
            }
            TDialogosRoteiro Nenhum;
            try {
                UPAF::GeraRegistrosPAF("05/03/2024", "05/03/2024", "NAO", "NAO", Tipo);
                ADD_FAILURE() << "written";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Nenhum registro R01 identifica a impressora fiscal deste caixa (série "
                                       "BE0123456789): o arquivo de registros do PAF-ECF ficaria sem os registros dela "
                                       "(R01 a R07) e não foi gerado.");
            }
            EXPECT_FALSE(QFile::exists(Pasta + "RegistrosPAF.txt"));
            EXPECT_FALSE(QFile::exists(Pasta + Dia));
            EXPECT_FALSE(QDir(Pasta + "REDUCAOZ").exists());
        }
    }
}

// A manager's registration of a new printer gives it the till's registration (R01) under
// its serial, as the printer it replaces had it; the row count follows; the new
// printer's registers file carries its own records. A printer that has its R01 (the
// old one, registered back) gets no other.
TEST_P(ArquivoRegistrosPAF, NovaImpressoraTemSeuR01)
{
    Executa("update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = 1");
    const QString Nova = "ZV0000000000002";
    for (const QString& Registrada : {Nova, Serie, Nova}) {
        SCOPED_TRACE(Registrada.toStdString());
        UPAF::RegistraNovaImpressora(Registrada);
        EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select SERIE_ECF, CNPJ_EMPRESA, DENOMINACAO_SH, NOME_PAF_ECF, "
                                               "INSCRICAO_ESTADUAL_SH from R01 order by ID"),
                  QStringList({Serie + "|11222333000181|SOFTWARE HOUSE LTDA|QUELLVARPDV|1234567",
                               Nova + "|11222333000181|SOFTWARE HOUSE LTDA|QUELLVARPDV|1234567"}));
        EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'R01'"), "2");
        EXPECT_EQ(Valor("select SERIE from ECF_IMPRESSORA where ID = " + QString::number(gIdImpressora)), Registrada);
    }
    SerieConectada = Nova;
    Executa("update ECF_VENDA_CABECALHO set SERIE_ECF = ?", {Nova});
    Gera("01/03/2024", "31/03/2024", "NAO", "PF");
    const QStringList R01 = DoTipo(Linhas(), "R01");
    ASSERT_EQ(R01.size(), 2);
    EXPECT_TRUE(R01[1].startsWith("R01" + Nova)) << R01[1].toStdString();
    // The coupon, now the new printer's, under its R01 (its other fields are the old
    // printer's row's, so it is marked).
    const QStringList R04 = DoTipo(Linhas(), "R04");
    ASSERT_EQ(R04.size(), 1);
    EXPECT_TRUE(R04[0].startsWith("R04" + Nova)) << R04[0].toStdString();
}

// The new printer's row carries the number the printer reports (NUMERO and
// ECF_IMPRESSORA), or the replaced printer's when it reports none; the readers of the
// registration (the stock file's E1, the software house's records, the identification)
// and of the company (the SPED's 0000 and 0005) then take the printer in use, whatever
// its row's id and number.
TEST_P(ArquivoRegistrosPAF, NovaImpressoraNosLeitores)
{
    Executa("update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = 1");
    Executa("update ECF_IMPRESSORA set NUMERO = 1, ECF_IMPRESSORA = '001' where ID = 1");
    struct {
        const char* Serie;
        const char* Informado;  // the printer's own number as it reports it
        const char* Linha;      // ECF_IMPRESSORA of the serial: ID, NUMERO, ECF_IMPRESSORA
    } casos[] = {
        {"ZV0000000000002", "002", "2|2|002"},
        {"ZV0000000000003", " 7", "3|7|007"},
        // Not told (a driver without the reading), or no number: the replaced printer's.
        {"ZV0000000000004", "", "4|7|007"},
        {"ZV0000000000005", "ABC", "5|7|007"},
        // A printer registered back keeps its row.
        {"ZV0000000000002", "009", "2|2|002"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Serie);
        UPAF::RegistraNovaImpressora(c.Serie, c.Informado);
        EXPECT_EQ(Valor(QString("select ID, NUMERO, ECF_IMPRESSORA from ECF_IMPRESSORA where SERIE = '%1'").arg(c.Serie)),
                  c.Linha);
        const std::optional<TR01VO> r01 = TRegistroRController::RegistroR01();
        ASSERT_TRUE(r01.has_value());
        EXPECT_EQ(r01->SerieEcf, c.Serie);
        EXPECT_EQ(r01->DenominacaoSh, "SOFTWARE HOUSE LTDA");
        const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(1);
        ASSERT_TRUE(empresa.has_value());
        EXPECT_EQ(empresa->Cnpj, "11222333000181");
        EXPECT_EQ(empresa->NumFabEcf, c.Serie);
    }
}

// The Z's a database put back from a copy lost, found in the registers files of their
// days (the file and its REDUCAOZ copy read as one): of the printer in use, for the check
// of the printer; of a printer the till had before, rebuilt from the file under its own
// serial and row: R02 (its grand total the Z before it with the day's gross sale), R03,
// the Sintegra day (its first COO the one after the Z before it) with its 60A, and the
// day's payment means; the day's sales the database lacks named; found no more once
// rebuilt. A file that cannot be read and a Z of a serial the till has no printer of are
// named, and nothing of them is stored.
TEST_P(ArquivoRegistrosPAF, ReducaoDoArquivoDoDia)
{
    Executa("update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = 1");
    const QString Dia = "3" + Serie.rightJustified(14, u'0') + "05032024.txt";
    Gera("05/03/2024", "05/03/2024", "NAO", "RZ", Dia);
    ASSERT_TRUE(QFile::exists(Pasta + "REDUCAOZ/" + Dia));
    // The copy put back holds the Z before, not the day's.
    Executa("insert into R02 (ID, ID_OPERADOR, ID_IMPRESSORA, SERIE_ECF, CRZ, CRZ1, COO, CRO, DATA_MOVIMENTO, "
            "DATA_EMISSAO, HORA_EMISSAO, VENDA_BRUTA, GRANDE_TOTAL, MFD, PAR_ECF, HASH_INCREMENTO) values (50, 1, 1, ?, "
            "11, 11, 330, 1, '2024-03-04', '2024-03-04', '22:00:00', 100, 1000, 'S', 'S', -1)",
            {Serie});
    Executa("delete from R03 where ID_R02 = 1");
    Executa("delete from R02 where ID = 1");
    QStringList ilegiveis;
    const QList<UPAF::TReducaoDoArquivo> arquivos = UPAF::ReducoesDosArquivos(ilegiveis);
    EXPECT_TRUE(ilegiveis.isEmpty()) << ilegiveis.join('\n').toStdString();
    ASSERT_EQ(arquivos.size(), 1);
    const UPAF::TReducaoDoArquivo& z = arquivos[0];
    EXPECT_EQ(z.Arquivo, Pasta + Dia);
    EXPECT_EQ(std::tuple(z.Serie, z.NumeroEcf, z.IdOperador, z.CRZ, z.COO, z.CRO, z.PrimeiroCOO),
              std::tuple(Serie, 1, 1, 12, 345, 1, 340));
    EXPECT_EQ(std::tuple(z.DiaMovimento, z.DiaEmissao, z.HoraEmissao),
              std::tuple(QDate(2024, 3, 5), QDate(2024, 3, 5), QString("23:10:05")));
    EXPECT_EQ(z.VendaBruta, Currency::FromString("150,5"));
    EXPECT_EQ(z.Totais, (QList<std::pair<QString, Currency>>{{"01T1800", Currency::FromString("120,5")}}));
    EXPECT_EQ(z.MeiosPagamento, (QList<std::pair<QString, Currency>>{{"DINHEIRO", Currency::FromInt(30)}}));
    // The printer in use holds its Z against the file.
    UPAF::TLeituraImpressora p;
    p.CRZ = 12;
    EXPECT_EQ(UPAF::LeBanco(p).ReducoesNosArquivos,
              (QMap<int, std::pair<QDate, QString>>{{12, {QDate(2024, 3, 5), Pasta + Dia}}}));

    // The printer replaced: the file's Z is the other printer's, rebuilt from the file.
    UPAF::RegistraNovaImpressora("ZV0000000000002", "002");
    EXPECT_TRUE(UPAF::LeBanco(p).ReducoesNosArquivos.isEmpty());
    QList<UPAF::TRegistrosZ> reducoes = UPAF::LeReducoesDosArquivos({"ZV0000000000002"}, ilegiveis);
    EXPECT_TRUE(ilegiveis.isEmpty()) << ilegiveis.join('\n').toStdString();
    ASSERT_EQ(reducoes.size(), 1);
    const QString mensagem = UPAF::MensagemReducoesFaltando(reducoes);
    for (const char* trecho :
         {"Redução Z 12 de 05/03/2024 da impressora de série BE0123456789 não está no banco.\r\rAs da(s) impressora(s) "
          "de série BE0123456789, que o caixa teve antes, serão reconstruídas a partir do arquivo de registros do seu dia",
          "05/03/2024, impressora de série BE0123456789 (COO 000331 a 000345): venda bruta de R$ 150,50 na impressora; 1 "
          "cupom(ns) de R$ 30,00 no banco."})
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(trecho))) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains("memória fiscal")) << mensagem.toStdString();
    UPAF::ReconstroiReducoesZ(reducoes);
    EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select SERIE_ECF, ID_IMPRESSORA, ID_OPERADOR, CRZ, COO, CRO, DATA_MOVIMENTO, HORA_EMISSAO, "
                              "VENDA_BRUTA, GRANDE_TOTAL, coalesce(RECONSTRUIDA, 'N'), HASH_INCREMENTO from R02 order by CRZ"),
              (QStringList{Serie + "|1|1|11|330|1|2024-03-04|22:00:00|100|1000|N|0",
                           Serie + "|1|1|12|345|1|2024-03-05|23:10:05|150.5|1150.5|S|0"}));
    EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select R03.SERIE_ECF, R03.TOTALIZADOR_PARCIAL, R03.VALOR_ACUMULADO from R03 join R02 on "
                              "R02.ID = R03.ID_R02 where R02.CRZ = 12"),
              QStringList{Serie + "|01T1800|120.5"});
    EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select NUMERO_SERIE_ECF, NUMERO_EQUIPAMENTO, CRZ, COO_INICIAL, COO_FINAL, VALOR_VENDA_BRUTA, "
                              "VALOR_GRANDE_TOTAL, RECONSTRUIDA from SINTEGRA_60M"),
              QStringList{Serie + "|1|12|331|345|150.5|1150.5|S"});
    EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select A.SITUACAO_TRIBUTARIA, A.VALOR from SINTEGRA_60A A order by A.ID"),
              QStringList{"18|120.5"});
    EXPECT_EQ(TesteFiscal::Linhas(Conexao, "select DESCRICAO, TOTAL from R02_MEIO_PAGAMENTO"), QStringList{"DINHEIRO|30"});
    EXPECT_TRUE(UPAF::ReducoesDosArquivos(ilegiveis).isEmpty());
    EXPECT_TRUE(ilegiveis.isEmpty());

    // A day file of a printer the till never had, and one that cannot be read.
    const QString Outra = "3" + QString("X0000000000009") + "06032024.txt";
    QByteArray texto = TesteAmbiente::LeArquivo(Pasta + Dia);
    texto.replace(Serie.leftJustified(20).toLatin1(), QByteArray("XX0000000000009     "));
    texto.replace("20240305", "20240306");
    TesteAmbiente::EscreveArquivo(Pasta + Outra, texto);
    const QString Curto = "3" + QString("00000000000077") + "07032024.txt";
    TesteAmbiente::EscreveArquivo(Pasta + Curto, "R02XX0000000000009\r\n");
    EXPECT_TRUE(UPAF::LeReducoesDosArquivos({"ZV0000000000002"}, ilegiveis).isEmpty());
    ASSERT_EQ(ilegiveis.size(), 2) << ilegiveis.join('\n').toStdString();
    EXPECT_TRUE(ilegiveis[0].startsWith(Pasta + Curto + ": registro R02 curto")) << ilegiveis[0].toStdString();
    EXPECT_EQ(ilegiveis[1], Pasta + Outra + ": a Redução Z 12 de 06/03/2024 é da impressora de série XX0000000000009, "
                                            "que não está cadastrada no caixa");
    EXPECT_EQ(Valor("select count(*) from R02"), "2");
}

PDV_TESTE_NOS_BANCOS(ArquivoRegistrosPAF);

}  // namespace
