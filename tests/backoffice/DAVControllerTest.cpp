// DAV documents: the numbering of new DAVs, loading a DAV into the sale, closing it
// with its digests and the header and item reads.
#include "BalcaoTeste.h"

#include "ClienteVO.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Globais.h"
#include "ReservaDocumento.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <latch>
#include <thread>

namespace {

class DAV : public TesteBalcao {
protected:
    // DAV row 42, numbered 42 by the back office, customer 9, with two items: 7 and 8
    // (8 of another row, 999, whose items carry the same number).
    void CriaDAV42(const char* Situacao = "P")
    {
        Insere("DAV_CABECALHO",
               {"ID", "NUMERO_DAV", "ID_PESSOA", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO",
                "HORA_EMISSAO", "SITUACAO", "TAXA_ACRESCIMO", "ACRESCIMO", "TAXA_DESCONTO", "DESCONTO", "SUBTOTAL",
                "VALOR", "NDV", "COO_DAV_ECF", "CODIGO_MANIPULADO"},
               {42, "0000000042", 9, QString::fromUtf8("José da Silva"), "12345678909", QDate(2026, 12, 14),
                "10:20:30", Situacao, 0, "1.5", 0, "2.5", 30, 29, "0000000042", "", "F-77"});
        Item(7, 42, 1, "1.5", "10", "15", "T1800", "UN", QString::fromUtf8("Café"));
        Item(8, 999, 2, "1.234", "12.5", "15.43", "F1", "KG", "Pão");
    }
    // Two customers' DAVs the back office numbered its own way: row 42 is DAV 620 (José,
    // item 7), row 620 is DAV 621 (Maria, item 9): the number of one is the row of the other.
    void CriaDAVsNumeradosPelaRetaguarda()
    {
        Insere("DAV_CABECALHO",
               {"ID", "NUMERO_DAV", "ID_PESSOA", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO",
                "HORA_EMISSAO", "SITUACAO", "TAXA_ACRESCIMO", "ACRESCIMO", "TAXA_DESCONTO", "DESCONTO", "SUBTOTAL",
                "VALOR", "NDV"},
               {42, "0000000620", 9, QString::fromUtf8("José da Silva"), "12345678909", QDate(2026, 12, 14),
                "10:20:30", "P", 0, "1.5", 0, "2.5", 15, 14, "0000000620"});
        Insere("DAV_CABECALHO",
               {"ID", "NUMERO_DAV", "ID_PESSOA", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO",
                "HORA_EMISSAO", "SITUACAO", "SUBTOTAL", "VALOR", "NDV"},
               {620, "0000000621", 10, "Maria", "98765432100", QDate(2026, 12, 14), "11:00:00", "P", 11, 11,
                "0000000621"});
        Item(7, 42, 1, "1.5", "10", "15", "T1800", "UN", QString::fromUtf8("Café"), "0000000620");
        Item(9, 620, 1, "2", "5.5", "11", "F1", "UN", "Pão", "0000000621");
    }
    void Item(int Id, int Cabecalho, int Numero, const char* Qtde, const char* Unitario, const char* Total,
              const char* Totalizador, const char* Unidade, const QString& Nome, const char* NumeroDav = "0000000042")
    {
        Insere("DAV_DETALHE",
               {"ID", "ID_DAV_CABECALHO", "NUMERO_DAV", "DATA_EMISSAO", "ID_PRODUTO", "ITEM", "QUANTIDADE",
                "VALOR_UNITARIO", "VALOR_TOTAL", "CANCELADO", "MESCLA_PRODUTO", "GTIN_PRODUTO", "NOME_PRODUTO",
                "UNIDADE_PRODUTO", "TOTALIZADOR_PARCIAL", "SIT_TRIB", "ALIQ"},
               {Id, Cabecalho, NumeroDav, QDate(2026, 12, 14), 3 + Id, Numero, Qtde, Unitario, Total, "N", "N",
                "7891234567895", Nome, Unidade, Totalizador, "T", "18"});
    }
    // The row as this till's load leaves it: held by this till.
    void Reserva(int Id)
    {
        Executa("UPDATE DAV_CABECALHO SET TERMINAL_RESERVA = ?, HASH_INCREMENTO = -1 WHERE ID = ?",
                {ReservaDocumento::Terminal(), Id});
    }
};

// ---- numbering

TEST_P(DAV, NumeroSeguinteAoDaMaiorLinha)
{
    // The number after the highest the back office holds within its range (read as a
    // number, whatever its row) and after the last one a till gave (ULTIMO of
    // NUMERACAO_DOCUMENTO, which keeps it): never one given before, whatever was deleted
    // since, and never past the field's ten digits.
    struct Caso {
        QStringList Anteriores;
        qint64 Ultimo;
        const char* Esperado;
    } casos[] = {
        {{}, 0, "0000000001"},
        {{"0000000041"}, 0, "0000000042"},
        {{"0000000100", "0000000007"}, 0, "0000000101"},
        // DAV 100 gone (deleted), given before: not again.
        {{"0000000007"}, 100, "0000000101"},
        {{"ORC-500", "0000000005"}, 0, "0000000006"},
        // A back-office number above its range does not move the tills' numbers ...
        {{"0000000650", "9999999999"}, 0, "0000000651"},
        // ... nor does the counter a wrap left past the field (after that DAV was deleted).
        {{"0000000650"}, 10000000000LL, "0000000651"},
        // The top of the back office's range still leaves the tills room; a number a
        // back-office DAV holds there is skipped.
        {{"8999999999"}, 0, "9000000000"},
        {{"8999999999", "9000000000"}, 0, "9000000001"},
        {{"0000000007"}, 9999999998LL, "9999999999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Esperado);
        Executa("DELETE FROM DAV_CABECALHO");
        Executa("UPDATE NUMERACAO_DOCUMENTO SET ULTIMO = ? WHERE TIPO = 'DAV'", {c.Ultimo});
        for (const QString& n : c.Anteriores)
            Insere("DAV_CABECALHO", {"NUMERO_DAV"}, {n});
        QString numero;
        const int id = TDAVController::InsereDAVNumerado(ConexaoBalcao, {"NOME_DESTINATARIO", "SITUACAO", "HASH_INCREMENTO"},
                                                         {"Fulano", "P", -1}, numero);
        EXPECT_EQ(numero, c.Esperado);
        EXPECT_EQ(Linha(QStringLiteral("SELECT NUMERO_DAV, NDV, NOME_DESTINATARIO, SITUACAO, HASH_INCREMENTO FROM DAV_CABECALHO "
                                       "WHERE ID = %1").arg(id)),
                  QString(c.Esperado) + '|' + c.Esperado + "|Fulano|P|0");
        EXPECT_EQ(Linha("SELECT MAX(ID) FROM DAV_CABECALHO").toInt(), id);
        EXPECT_EQ(Linha("SELECT ULTIMO FROM NUMERACAO_DOCUMENTO WHERE TIPO = 'DAV'").toLongLong(), QString(c.Esperado).toLongLong());
    }
    // The field's last number given: no number is left, said, and nothing is written.
    Executa("DELETE FROM DAV_CABECALHO");
    QString numero;
    try {
        TDAVController::InsereDAVNumerado(ConexaoBalcao, {"SITUACAO"}, {"P"}, numero);
        ADD_FAILURE() << "numbered past the field: " << numero.toStdString();
    } catch (const Exception& E) {
        EXPECT_TRUE(QString::fromUtf8(E.what()).contains("chegou a 9999999999")) << E.what();
    }
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO"), "0");
    EXPECT_EQ(Linha("SELECT ULTIMO FROM NUMERACAO_DOCUMENTO WHERE TIPO = 'DAV'"), "9999999999");
    EXPECT_THROW(TDAVController::ProximoNumeroDAV("9999999999"), Exception);
    EXPECT_THROW(TDAVController::ProximoNumeroDAV("abc"), Exception);
}

// Two tills drawing a number at the same moment, each on its own connection.
TEST_P(DAV, DuasConexoesTiramNumerosDistintos)
{
    Insere("DAV_CABECALHO", {"NUMERO_DAV"}, {"0000000041"});
    const QString base = ConexaoBalcao.connectionName();
    std::latch largada(2);
    QString numeros[2];
    QString erros[2];
    auto tira = [&](int i) {
        const QString nome = QStringLiteral("numeracao%1").arg(i);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(base, nome);
            if (!db.open()) {
                erros[i] = db.lastError().text();
            } else {
                largada.arrive_and_wait();
                try {
                    TDAVController::InsereDAVNumerado(db, {"SITUACAO"}, {"P"}, numeros[i]);
                } catch (const Exception& E) {
                    erros[i] = E.what();
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
    };
    std::thread a(tira, 0), b(tira, 1);
    a.join();
    b.join();
    ASSERT_TRUE(erros[0].isEmpty() && erros[1].isEmpty()) << erros[0].toStdString() << erros[1].toStdString();
    EXPECT_NE(numeros[0], numeros[1]);
    QStringList ambos{numeros[0], numeros[1]};
    ambos.sort();
    EXPECT_EQ(ambos, (QStringList{"0000000042", "0000000043"}));
}

// A till holding the counter (its transaction open, as one stopped mid-draw leaves it
// until the engine ends it): the draw waits a few seconds, then fails as a busy back
// office, nothing written.
TEST_P(DAV, NumeracaoPresaPorOutroCaixa)
{
    const QString nome = QStringLiteral("numeracao_presa");
    {
        QSqlDatabase outra = QSqlDatabase::cloneDatabase(ConexaoBalcao.connectionName(), nome);
        ASSERT_TRUE(outra.open()) << outra.lastError().text().toStdString();
        ASSERT_TRUE(outra.transaction());
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("UPDATE NUMERACAO_DOCUMENTO SET ULTIMO = ULTIMO WHERE TIPO = 'DAV'"))
            << q.lastError().text().toStdString();
        const QString antes = Linha("SELECT COUNT(*) FROM DAV_CABECALHO");
        QString numero;
        EXPECT_THROW(TDAVController::InsereDAVNumerado(ConexaoBalcao, {"SITUACAO"}, {"P"}, numero),
                     ConsultaBanco::EBancoOcupado);
        EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO"), antes);
        q.finish();
        outra.rollback();
        outra.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// ---- loading

TEST_P(DAV, CarregaOsItensEOClienteDoDocumento)
{
    CriaDAV42();
    gClienteCarregado = std::make_unique<TClienteVO>();
    gClienteCarregado->Fantasia = "anterior";
    const auto itens = TDAVController::CarregaDAV(42);
    ASSERT_TRUE(itens);
    // The row's items: item 8, of another row numbered alike, is not this DAV's.
    ASSERT_EQ(itens->size(), 1);
    const TDavDetalheVO& p = (*itens)[0];
    EXPECT_EQ(p.Id, 7);
    EXPECT_EQ(p.IdDavCabecalho, 42);
    EXPECT_EQ(p.NomeProduto, QString::fromUtf8("Café"));
    EXPECT_EQ(p.DataEmissao, "14/12/2026");
    EXPECT_DOUBLE_EQ(p.Quantidade, 1.5);
    EXPECT_EQ(p.SIT_TRIB, "T");
    EXPECT_DOUBLE_EQ(p.ALIQ, 18);
    ASSERT_TRUE(gClienteCarregado);
    EXPECT_EQ(gClienteCarregado->Id, 9);
    EXPECT_EQ(gClienteCarregado->Nome, QString::fromUtf8("José da Silva"));
    EXPECT_EQ(gClienteCarregado->CpfOuCnpj, "12345678909");
    EXPECT_TRUE(gClienteCarregado->Fantasia.isEmpty());  // a new customer object
    EXPECT_DOUBLE_EQ(gDescontoCarregado, 2.5);
    EXPECT_DOUBLE_EQ(gAcrescimoCarregado, 1.5);
    EXPECT_FALSE(TDAVController::CarregaDAV(43));
    EXPECT_FALSE(TDAVController::CarregaDAV(999));
}

TEST_P(DAV, FarmaciaDeManipulacaoCarregaUmItemPelaFormula)
{
    CriaDAV42();
    Item(9, 42, 3, "1", "5", "5", "F1", "UN", "Essência");
    gRamoEmpresa = 4;
    const auto itens = TDAVController::CarregaDAV(42);
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ((*itens)[0].Id, 7);
    EXPECT_EQ((*itens)[0].NomeProduto, QString::fromUtf8("Formula manipulada conf. DAV n° 0000000042"));
    EXPECT_TRUE((*itens)[0].SIT_TRIB.isEmpty());
    EXPECT_DOUBLE_EQ((*itens)[0].ALIQ, 0);
}

TEST_P(DAV, DocumentoEmitidoMescladoOuSemItensNaoCarrega)
{
    for (const char* s : {"E", "M"}) {
        Executa("DELETE FROM DAV_DETALHE");
        Executa("DELETE FROM DAV_CABECALHO");
        CriaDAV42(s);
        EXPECT_FALSE(TDAVController::CarregaDAV(42)) << s;
    }
    Executa("DELETE FROM DAV_DETALHE");
    Executa("UPDATE DAV_CABECALHO SET SITUACAO = 'P'");
    EXPECT_FALSE(TDAVController::CarregaDAV(42));
    EXPECT_FALSE(gClienteCarregado);
}

// ---- closing

TEST_P(DAV, FechaGravaEstadoContadoresEDigestos)
{
    // The back office numbers its DAVs its own way: the close of row 42 (DAV 620) acts on
    // that row alone, never on row 620 (DAV 621, another customer's).
    CriaDAVsNumeradosPelaRetaguarda();
    Reserva(42);
    ASSERT_EQ(TDAVController::FechaDAV(42, 17, 123), TDAVController::fdFechado);

    EXPECT_EQ(Linha("SELECT SITUACAO, CCF, COO, NUMERO_ECF, HASH_INCREMENTO FROM DAV_CABECALHO WHERE ID = 42"),
              "E|17|123|012|0");
    // The oracle: md5sum over the fields in their order, amounts with the value
    // decimals (quantity 1.5 as "1,50"), characters above 127 as '?'.
    const QString tripa7 = Md5Externo("7" "42" "10" "0000000620" "14/12/2026" "1" "1,50" "10,00" "15,00" "NN"
                                      "7891234567895" "Caf?" "T1800" "UN" "0");
    const QString hash7 = Md5Externo("0000000620" "14/12/2026" "1" "7891234567895" "Caf?" "1,50" "UN" "10,00"
                                     "15,00" "T1800" "N");
    EXPECT_EQ(Linha("SELECT HASH_TRIPA, HASH, HASH_INCREMENTO FROM DAV_DETALHE WHERE ID = 7"), tripa7 + '|' + hash7 + "|0");
    // The header's digests over the row read back, with the full printer number.
    const QString tripa = Md5Externo("42" "9" "17" "123" "Jos? da Silva" "12345678909" "14/12/2026" "10:20:30" "E"
                                     "0,00" "1,50" "0,00" "2,50" "15,00" "14,00" "0000000620" "0012" "0");
    const QString hash = Md5Externo("123" "0000000620" "0012" "Jos? da Silva" "12345678909" "14/12/2026" "14,00");
    EXPECT_EQ(Linha("SELECT HASH_TRIPA, HASH FROM DAV_CABECALHO WHERE ID = 42"), tripa + '|' + hash);
    // The other customer's DAV: untouched, header and item.
    const QString outro = "SELECT C.SITUACAO, C.CCF, C.COO, C.HASH, D.HASH_TRIPA FROM DAV_CABECALHO C, DAV_DETALHE D "
                          "WHERE C.ID = 620 AND D.ID = 9";
    EXPECT_EQ(Linha(outro), "P|<null>|<null>|<null>|<null>");

    // The tamper mark: an update that does not bring -1 counts up.
    Executa("UPDATE DAV_DETALHE SET CANCELADO = 'S' WHERE ID = 7");
    Executa("UPDATE DAV_DETALHE SET CANCELADO = 'N' WHERE ID = 7");
    EXPECT_EQ(Linha("SELECT HASH_INCREMENTO FROM DAV_DETALHE WHERE ID = 7"), "2");
    const QString fechado = "SELECT C.SITUACAO, C.CCF, C.COO, C.HASH, D.HASH_INCREMENTO FROM DAV_CABECALHO C, "
                            "DAV_DETALHE D WHERE C.ID = 42 AND D.ID = 7";
    const QString antes = Linha(fechado);

    // What the close does with each row it is given, and what it leaves.
    Executa("UPDATE DAV_CABECALHO SET TERMINAL_RESERVA = '2/OUTRA' WHERE ID = 620");
    struct Caso {
        const char* Nome;
        int Id, Ccf, Coo;
        TDAVController::TFechamentoDAV Esperado;
    } casos[] = {
        // The same close again (a note tried again): done, nothing written.
        {"o mesmo cupom outra vez", 42, 17, 123, TDAVController::fdFechado},
        // Another coupon never overwrites the one that sold it.
        {"outro cupom", 42, 18, 124, TDAVController::fdNaoPendente},
        {"o DAV que outro caixa vende", 620, 18, 124, TDAVController::fdDeOutroCaixa},
        {"nenhum DAV com essa linha", 621, 18, 124, TDAVController::fdInexistente},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(TDAVController::FechaDAV(c.Id, c.Ccf, c.Coo), c.Esperado);
        EXPECT_EQ(Linha(fechado), antes);
        EXPECT_EQ(Linha(outro), "P|<null>|<null>|<null>|<null>");
    }
    // Held by no till (given back): not this till's to close either.
    Executa("UPDATE DAV_CABECALHO SET TERMINAL_RESERVA = NULL WHERE ID = 620");
    EXPECT_EQ(TDAVController::FechaDAV(620, 18, 124), TDAVController::fdDeOutroCaixa);
    EXPECT_EQ(Linha(outro), "P|<null>|<null>|<null>|<null>");
    // Merged: nothing to close.
    Executa("UPDATE DAV_CABECALHO SET SITUACAO = 'M' WHERE ID = 620");
    Reserva(620);
    EXPECT_EQ(TDAVController::FechaDAV(620, 18, 124), TDAVController::fdNaoPendente);
}

// A row the back office numbered otherwise is loaded by its row: its own items and
// customer, claimed by this till; the row whose ID is its number stays free.
TEST_P(DAV, CarregaPelaLinhaNaoPeloNumero)
{
    CriaDAVsNumeradosPelaRetaguarda();
    const auto itens = TDAVController::CarregaDAV(42);
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ((*itens)[0].Id, 7);
    EXPECT_EQ((*itens)[0].IdDavCabecalho, 42);
    EXPECT_EQ((*itens)[0].NumeroDav, "0000000620");
    EXPECT_EQ(gClienteCarregado->Nome, QString::fromUtf8("José da Silva"));
    EXPECT_EQ(Linha("SELECT ID, COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO ORDER BY ID"),
              "42|" + ReservaDocumento::Terminal());
    EXPECT_EQ(Linha("SELECT COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO WHERE ID = 620"), "-");
    // Named as the back office wrote it.
    EXPECT_EQ(TDAVController::NomeDoDAV(42), "0000000620");
    EXPECT_EQ(TDAVController::NomeDoDAV(7), "(registro 7)");
    // A number typed finds the one pending DAV of that number.
    EXPECT_EQ(TDAVController::IdDoDAVPendente("620"), 42);
    EXPECT_EQ(TDAVController::IdDoDAVPendente("0000000621"), 620);
    EXPECT_EQ(TDAVController::IdDoDAVPendente("42"), 0);
    EXPECT_EQ(TDAVController::IdDoDAVPendente("x"), 0);
    // "620" written so is another DAV than "0000000620": each is found and named as
    // written; a number that is neither, only alike, finds none of the two.
    Insere("DAV_CABECALHO", {"ID", "NUMERO_DAV", "SITUACAO"}, {700, "620", "P"});
    EXPECT_EQ(TDAVController::NomeDoDAV(700), "620");
    EXPECT_EQ(TDAVController::IdDoDAVPendente("620"), 700);
    EXPECT_EQ(TDAVController::IdDoDAVPendente(" 0000000620"), 42);
    EXPECT_EQ(TDAVController::IdDoDAVPendente("00620"), 0);
}

TEST_P(DAV, NumeroDaImpressoraDeOutroTamanhoGravadoInteiro)
{
    CriaDAV42();
    Reserva(42);
    ECF().Responde(QStringLiteral("NumECF"), QStringLiteral("12"));
    ASSERT_EQ(TDAVController::FechaDAV(42, 17, 123), TDAVController::fdFechado);
    EXPECT_EQ(Linha("SELECT NUMERO_ECF, HASH FROM DAV_CABECALHO WHERE ID = 42"),
              "12|" + Md5Externo("123" "0000000042" "12" "Jos? da Silva" "12345678909" "14/12/2026" "29,00"));
}

TEST_P(DAV, DigestoDoItemSegueAOrdemDosCampos)
{
    TDavDetalheVO a;
    a.TotalizadorParcial = "T1800";
    a.UnidadeProduto = "UN";
    TDavDetalheVO b = a;
    std::swap(b.TotalizadorParcial, b.UnidadeProduto);
    EXPECT_NE(TDAVController::HashesItem(a).HashTripa, TDAVController::HashesItem(b).HashTripa);
    // The three-decimal quantity counts with the value decimals only.
    a.Quantidade = 1.234;
    b = a;
    b.Quantidade = 1.23;
    EXPECT_EQ(TDAVController::HashesItem(a).HashTripa, TDAVController::HashesItem(b).HashTripa);
}

TEST_P(DAV, FalhaNoCabecalhoNaoDeixaNadaGravado)
{
    CriaDAV42();
    Reserva(42);
    FalhaAoEmitir("DAV_CABECALHO");
    EXPECT_EQ(TDAVController::FechaDAV(42, 17, 123), TDAVController::fdFalhou);
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_DETALHE WHERE HASH_TRIPA IS NOT NULL OR HASH_INCREMENTO IS NOT NULL"), "0");
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF, HASH FROM DAV_CABECALHO WHERE ID = 42"), "P|<null>|<null>");
}

TEST_P(DAV, ImpressoraQueNaoRespondeNaoFecha)
{
    CriaDAV42();
    Reserva(42);
    ECF().Falha(QStringLiteral("NumECF"), 0, QStringLiteral("sem resposta"));
    EXPECT_EQ(TDAVController::FechaDAV(42, 17, 123), TDAVController::fdFalhou);
    EXPECT_EQ(Linha("SELECT SITUACAO FROM DAV_CABECALHO WHERE ID = 42"), "P");
}

// ---- reads

TEST_P(DAV, ConsultasDoCabecalhoEDosItens)
{
    EXPECT_FALSE(TDAVController::ListaDAVPeriodo("01/12/2026", "31/12/2026"));
    EXPECT_FALSE(TDAVController::ConsultaDAVId(42));
    EXPECT_FALSE(TDAVController::ListaDavDetalhe(42));
    CriaDAV42();
    Executa("UPDATE DAV_CABECALHO SET COO_DAV_ECF = '345' WHERE ID = 42");

    const auto c = TDAVController::ConsultaDAVId(42);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->NumeroDav, "0000000042");
    EXPECT_EQ(c->DataEmissao, "14/12/2026");
    EXPECT_EQ(c->HoraEmissao, "10:20:30");
    EXPECT_DOUBLE_EQ(c->Valor, 29);
    EXPECT_EQ(c->CODMANI, "F-77");

    struct {
        const char* Inicio;
        const char* Fim;
        bool Acha;
    } periodos[] = {{"14/12/2026", "14/12/2026", true}, {"01/12/2026", "13/12/2026", false},
                    {"15/12/2026", "31/12/2026", false}, {"xx", "31/12/2026", false}};
    for (const auto& p : periodos) {
        const auto lista = TDAVController::ListaDAVPeriodo(p.Inicio, p.Fim);
        ASSERT_EQ(bool(lista), p.Acha) << p.Inicio;
        if (lista) {
            ASSERT_EQ(lista->size(), 1);
            EXPECT_EQ((*lista)[0].NDV, "0000000042");
            EXPECT_EQ((*lista)[0].Coo_DAV_ECF, 345);
            EXPECT_EQ((*lista)[0].CpfCnpjDestinatario, "12345678909");
        }
    }

    // Items by their header column: item 8 belongs to another header.
    const auto itens = TDAVController::ListaDavDetalhe(42);
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ((*itens)[0].Id, 7);
    EXPECT_EQ((*itens)[0].TotalizadorParcial, "T1800");
    EXPECT_DOUBLE_EQ((*itens)[0].ValorTotal, 15);
}

}  // namespace

PDV_TESTE_NOS_BANCOS(DAV);
