// The DAV operations of the NFC-e screen on the back office's DAV tables and the
// recording fiscal printer driver.
#include "ECFGravador.h"
#include "NFCeTeste.h"
#include "ZIVoECF.h"

#include <QCryptographicHash>

namespace {

// Drives the NFC-e screen through making a DAV and printing it, then reads back the rows it
// leaves. Two databases are involved: ExecutaBalcao and ConexaoBalcao reach the back office, where
// the DAV tables are, while the plain Executa, Linhas and Valor reach the till's nfce_cabecalho
// and R06. SetUp scripts the recording driver's replies, so the numbers the tests expect in the
// rows start there. The tests sell first, call CRIANOVODAV, and only then IMPRIMIRDAV, which works
// on the DAV just made.
class NFCeDAV : public TesteNFCe {
protected:
    void SetUp() override
    {
        TesteNFCe::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before its objects are used.
        if (HasFatalFailure())
            return;
        Executa("update ECF_IMPRESSORA set SERIE = 'BE0123456789', MODELO = 'MP-4000 TH FI', MFD = 'S' where ID = 1");
        gConfiguracao.IdImpressora = 1;
        gIdImpressora = 1;
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        // The counters come back as numbers: COO "001520" is expected as 1520 in COO_DAV_ECF and
        // R06, GNF as 31, GRG as 12. The printer's clock says 10:05 while the DAV header is
        // expected at 10:00:00, so a time taken from the printer would show.
        G->Responde("NumSerie", "BE0123456789")
            .Responde("CNPJ", "11.222.333/0001-81")
            .Responde("NumCupom", "001520")
            .Responde("NumCOO", "001520")
            .Responde("NumGNF", "000031")
            .Responde("NumGRG", "000012")
            .Responde("DataHora", QDateTime(QDate(2019, 3, 15), QTime(10, 5, 0)));
        // The management report that carries the DAV.
        G->Ao("AbreRelatorioGerencial", [this] { G->MudaEstado(estRelatorio); })
            .Ao("FechaRelatorio", [this] { G->MudaEstado(estLivre); });
        // Ativar comes before this, so the list starts empty and holds just the calls a test
        // causes; ImprimeODAVUmaVez relies on it.
        G->LimpaChamadas();
        ExecutaBalcao("insert into EMPRESA (ID, RAZAO_SOCIAL) values (1, 'LOJA TESTE LTDA')");
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    static QString Md5(const QString& Texto)
    {
        return QString::fromLatin1(QCryptographicHash::hash(Texto.toUtf8(), QCryptographicHash::Md5).toHex());
    }

    TRegistroGravador Registro;
    TECFGravador* G = nullptr;
};

TEST_P(NFCeDAV, NumeroDoNovoDAV)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    // The cases depend on their order. The rows are deleted between them, yet the third expects
    // 43, one after the 42 of the second, so the last number must outlive the back office's rows.
    struct {
        const char* Ultimo;  // nullptr: no DAV
        const char* Novo;
    } Casos[] = {{nullptr, "0000000001"},
                 {"0000000041", "0000000042"},
                 // A back-office number above its range: the tills' numbers go on, never back to 1.
                 {"9999999999", "0000000043"}};
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Ultimo ? c.Ultimo : "nenhum");
        // Items carry ID_DAV_CABECALHO, so they go before their headers.
        ExecutaBalcao("delete from DAV_DETALHE");
        ExecutaBalcao("delete from DAV_CABECALHO");
        if (c.Ultimo)
            ExecutaBalcao("insert into DAV_CABECALHO (NUMERO_DAV) values (?)", {c.Ultimo});
        t.CRIANOVODAV();
        EXPECT_EQ(t.NumeroNovoDav, c.Novo);
        // The seeded row has the lower ID, so the last row is the new DAV.
        EXPECT_EQ(Linhas("select NUMERO_DAV from DAV_CABECALHO order by ID", ConexaoBalcao).last(), c.Novo);
    }
}

TEST_P(NFCeDAV, CriaODAVDosItensDaNFCe)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    Vende("7891000000701");
    // The "2*" prefix is the quantity: 2 x 5,00 gives the 10 expected as the item's total.
    Vende("2*7891000000706");
    t.CRIANOVODAV();
    ASSERT_GT(t.IdDav(), 0);
    EXPECT_EQ(Linhas("select ID, NUMERO_DAV, NDV, ID_EMPRESA, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
                     "HORA_EMISSAO, SUBTOTAL, VALOR, CNPJ_EMITENTE, TIT_DAV, NUM_ECF, SITUACAO, ID_PESSOA, "
                     "HASH_INCREMENTO from DAV_CABECALHO",
                     ConexaoBalcao),
              QStringList(QString::number(t.IdDav()) +
                          "|0000000001|0000000001|1|||2019-03-15|10:00:00|0|0|11222333000181|NFC-e|001|E|4|0"));
    // The tests below pick columns by position: 0 is ID, 1 to 18 run from ID_DAV_CABECALHO to
    // HASH_INCREMENTO, 19 is HASH_TRIPA and 20 is HASH. A column added in the middle shifts them.
    const QStringList itens = Linhas("select ID, ID_DAV_CABECALHO, ID_PRODUTO, NUMERO_DAV, ITEM, QUANTIDADE, "
                                     "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, "
                                     "TOTALIZADOR_PARCIAL, UNIDADE_PRODUTO, DEC_VL_UNIT, DEC_QTDE_ITEM, ALIQ, SIT_TRIB, "
                                     "HASH_INCREMENTO, HASH_TRIPA, HASH from DAV_DETALHE order by ITEM",
                                     ConexaoBalcao);
    ASSERT_EQ(itens.size(), 2);
    const QString dav = QString::number(t.IdDav());
    const QStringList um = itens[0].split('|');
    const QStringList dois = itens[1].split('|');
    EXPECT_EQ(QStringList(um.mid(1, 18)).join('|'),
              dav + "|701|0000000001|1|1|10|10|N||7891000000701|REFRIGERANTE|01T1800|UN|2|2|18|T|0");
    // "FF" sells without a rate.
    EXPECT_EQ(QStringList(dois.mid(1, 18)).join('|'),
              dav + "|706|0000000001|2|2|5|10|N||7891000000706|SUBSTITUIDO|F1|UN|2|2|0|T|0");
    // The digests of the DAV records: MD5 of the fields written one after another.
    EXPECT_EQ(um[19], Md5(um[0] + dav + "701" + "0000000001" + "15/03/2019" + "1" + "1,00" + "10,00" + "10,00" + "N" +
                          "" + "7891000000701" + "REFRIGERANTE" + "01T1800" + "UN" + "0"));
    // Unlike HASH_TRIPA, this digest leaves out the row and DAV IDs and starts at the DAV's
    // number. The field order is part of the result.
    EXPECT_EQ(um[20], Md5(QString("0000000001") + "15/03/2019" + "1" + "7891000000701" + "REFRIGERANTE" + "1,00" + "UN" +
                          "10,00" + "10,00" + "01T1800" + "N"));
    // Item 1 has 10,00 as both price and total; here 2,00, 5,00 and 10,00 differ, so swapped
    // fields would change the digest.
    EXPECT_EQ(dois[20], Md5(QString("0000000001") + "15/03/2019" + "2" + "7891000000706" + "SUBSTITUIDO" + "2,00" +
                            "UN" + "5,00" + "10,00" + "F1" + "N"));

    // A customer of this NFC-e; FinalizarNFCE makes a DAV only when asked.
    t.IdPessoa = 12;
    t.NomeDestinatario = "CLIENTE";
    t.CpfCnpjDestinatario = "12345678909";
    t.iRetorno = 0;
    t.FinalizarNFCE();
    EXPECT_EQ(Linhas("select count(*) from DAV_CABECALHO", ConexaoBalcao), QStringList("1"));
    t.iRetorno = 1;
    t.FinalizarNFCE();
    EXPECT_EQ(Linhas("select NUMERO_DAV, ID_PESSOA, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO from DAV_CABECALHO "
                     "order by ID",
                     ConexaoBalcao)
                  .last(),
              "0000000002|12|CLIENTE|12345678909");
}

TEST_P(NFCeDAV, ImprimeODAVUmaVez)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    dialogos.Mensagem(Dialogs::mrOk, "Numero do Dav Menor que 1.");
    t.IMPRIMIRDAV();
    EXPECT_TRUE(G->Chamadas().isEmpty());

    Vende("7891000000701");
    Vende("2*7891000000706");
    t.NomeDestinatario = "CLIENTE";
    t.CpfCnpjDestinatario = "12345678909";
    t.CRIANOVODAV();
    // Cancelled after the DAV was made: the printed count stays at 2 items, but the total drops
    // from 20,00 to 10,00.
    ExecutaBalcao("update DAV_DETALHE set CANCELADO = 'S' where ITEM = 2");
    t.IMPRIMIRDAV();
    // One management report: the DAV's heading, customer, items (the cancelled one marked) and total.
    const QStringList chamadas = G->Chamadas();
    ASSERT_GE(chamadas.size(), 3);
    EXPECT_EQ(chamadas.first(), "AbreRelatorioGerencial(0)");
    EXPECT_EQ(chamadas.last(), "FechaRelatorio");
    const QString impresso = chamadas.join('\n');
    // The cancelled item's line fills 48 columns at "Cance", so the rest of the word falls on the
    // next line.
    for (const char* Trecho :
         {"NFC-e N.0000000001", "Emissao.: 15/03/2019 00:00\nSituacao: Aberto",
          "CNPJ/CPF: 12345678909\nNome: CLIENTE\nEndereco: LOJA TESTE LTDA",
          "001 7891000000701  REFRIGERANTE\n          1 UN R$      10,00R$       10,00",
          "002 7891000000706  SUBSTITUIDO\n          2 UN R$       5,00R$       10,00 Cance\nlado",
          "2 itens              Valor Total: R$       10,00"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(Trecho))) << Trecho;
    EXPECT_EQ(Linhas("select ECF_PRINT, COO_DAV_ECF, HASH_INCREMENTO from DAV_CABECALHO", ConexaoBalcao),
              QStringList("SIM|1520|0"));
    EXPECT_EQ(Linhas("select DENOMINACAO, COO, GNF, GRG from R06"), QStringList("RG|1520|31|12"));
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "E");

    // Printed already: said so, nothing printed or recorded, the NFC-e marked all the same.
    Executa("update nfce_cabecalho set STATUS_VENDA = 'A'");
    // Without this the first report's calls would still be listed and the empty check below would
    // fail.
    G->LimpaChamadas();
    dialogos.Mensagem(Dialogs::mrOk, "Ja foi impresso.");
    t.IMPRIMIRDAV();
    EXPECT_TRUE(G->Chamadas().isEmpty());
    EXPECT_EQ(Valor("select count(*) from R06"), "1");
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "E");

    // A DAV row gone: nothing printed, recorded or marked.
    Executa("update nfce_cabecalho set STATUS_VENDA = 'A'");
    ExecutaBalcao("delete from DAV_DETALHE");
    ExecutaBalcao("delete from DAV_CABECALHO");
    t.IMPRIMIRDAV();
    EXPECT_TRUE(G->Chamadas().isEmpty());
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
}

}  // namespace

// TEST_P bodies run only for the parameters instantiated here.
PDV_TESTE_NOS_BANCOS(NFCeDAV);
