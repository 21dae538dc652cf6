// The printer held against the till at the sale screen: a printer swapped during the day
// is refused at its first document, before anything prints on it; a printer or till that
// cannot be read, or a till that does not know its printer's serial, sells nothing; and
// a printer ahead by Z's it cannot tell gets a manager's way out.
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "Ambiente.h"
#include "PreVendaController.h"
#include "UECF.h"

#include <QFile>

#include <QLabel>

namespace {

const QString cCodigo = QStringLiteral("7891000100103");

class CaixaConferencia : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        Produto(1, cCodigo, "ARROZ", "10");
        ASSERT_NE(AbreMovimento(), 0);
        // The printer tells its serial, the till's printer's.
        Virtual.SetNumSerie("BE0123");
    }
    // The till refused, and nothing of a sale begun: no coupon on the printer (its COO
    // still Coo), no sale open in the database.
    void NadaVendido(const QString& Coo)
    {
        EXPECT_EQ(gEstadoTerminal, 3);
        Virtual.SemResposta = false;
        EXPECT_EQ(ECF().NumCupom(), Coo);
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'"), "0");
    }
};

const QString cSomenteConsulta = QString::fromUtf8(
    "\rO caixa fica somente para consulta: nada é vendido nesta impressora até que um gerente a registre como nova "
    "impressora do caixa.");

// Switched off and another printer switched on in its place during the day: the next
// coupon finds it and refuses it before the coupon opens (and so does the X reading); a
// manager who does not register it leaves the till for queries only.
TEST_P(CaixaConferencia, ImpressoraTrocadaNoDiaRecusadaNoDocumentoSeguinte)
{
    Inicia();
    Digita(cCodigo, true);
    PagaEmDinheiro("10,00");
    const QString coo = ECF().NumCupom();
    ECF().Desativar();
    Virtual.SetNumSerie("ZV0000000000009");
    ECF().Ativar();
    const QString recusa =
        QString::fromUtf8("A impressora fiscal conectada (série ZV0000000000009) não é a impressora deste caixa (série "
                          "BE0123).") +
        cSomenteConsulta;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, recusa)
            .Mensagem(Dialogs::mrNo, QString::fromUtf8("Registrar a impressora fiscal de série ZV0000000000009 como a "
                                                       "nova impressora deste caixa?\rÉ necessário o login de um "
                                                       "gerente."));
        Digita(cCodigo, true);
    }
    NadaVendido(coo);
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Terminal em Estado Somente Consulta");
    EXPECT_EQ(gImpressoraRecusada, recusa);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, recusa);
        UECF::EcfLeituraX();
    }
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
}

// A printer that cannot be read: at the start it is not taken unchecked (query-only, with
// why); during the day the serial it cannot tell before a coupon stops the coupon.
TEST_P(CaixaConferencia, ImpressoraQueNaoRespondeNaoVende)
{
    const QString coo = ECF().NumCupom();
    Virtual.SemResposta = true;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8("Não foi possível conferir a impressora fiscal com o banco de "
                                                           "dados: Impressora Virtual não está em linha\rO caixa fica "
                                                           "somente para consulta até ser aberto de novo com a "
                                                           "impressora e o banco de dados legíveis."));
        Inicia();
    }
    NadaVendido(coo);
    EXPECT_FALSE(gImpressoraRecusada.isEmpty());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, gImpressoraRecusada);
        EXPECT_FALSE(UECF::EcfEstadoValido(1));
    }

    // Accepted at the start, silent before the day's second coupon.
    Virtual.SemResposta = false;
    Inicia();
    ASSERT_TRUE(gImpressoraRecusada.isEmpty());
    Digita(cCodigo, true);
    PagaEmDinheiro("10,00");
    const QString depois = ECF().NumCupom();
    Virtual.SemResposta = true;
    {
        TDialogosRoteiro dialogos;
        dialogos
            .Mensagem(Dialogs::mrOk, QString::fromUtf8("A impressora fiscal não informou o seu número de série: Impressora "
                                                       "Virtual não está em linha\rVerifique a impressora e tente "
                                                       "novamente."))
            .Mensagem(Dialogs::mrOk);
        Digita(cCodigo, true);
    }
    NadaVendido(depois);
}

// A till without its printer's serial does not sell on whatever printer answers: refused
// at the start, until a manager registers the printer connected as the till's.
TEST_P(CaixaConferencia, CaixaSemSerieDaImpressora)
{
    Executa("update ECF_IMPRESSORA set SERIE = '' where ID = 1");
    const QString recusa = QString::fromUtf8("O caixa não tem o número de série da sua impressora fiscal (a impressora 1 "
                                             "do cadastro não o informa): a impressora conectada (série BE0123) não "
                                             "pode ser conferida com o banco de dados.") +
                           cSomenteConsulta;
    const QString pergunta = QString::fromUtf8("Registrar a impressora fiscal de série BE0123 como a nova impressora "
                                               "deste caixa?\rÉ necessário o login de um gerente.");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, recusa).Mensagem(Dialogs::mrNo, pergunta);
        Inicia();
    }
    NadaVendido(ECF().NumCupom());

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, recusa)
        .Mensagem(Dialogs::mrYes, pergunta)
        .Form(LoginDeGerente(), "TFLoginGerenteSupervisor")
        .Mensagem(Dialogs::mrOk, QString::fromUtf8("Impressora fiscal de série BE0123 registrada como a impressora deste "
                                                   "caixa."));
    Inicia();
    EXPECT_TRUE(gImpressoraRecusada.isEmpty());
    // The configuration points at the printer registered: the next start finds it the till's.
    EXPECT_EQ(Valor("select I.SERIE from ECF_CONFIGURACAO C join ECF_IMPRESSORA I on I.ID = C.ID_ECF_IMPRESSORA"),
              "BE0123");
    Digita(cCodigo, true);
    PagaEmDinheiro("10,00");
    EXPECT_EQ(Linhas("select SERIE_ECF, STATUS_VENDA from ECF_VENDA_CABECALHO"), QStringList{"BE0123|F"});
    Inicia();
    EXPECT_TRUE(gImpressoraRecusada.isEmpty());
}

// A printer two Z's ahead of the database that tells its last Z only: refused with the Z
// it cannot tell; a manager records them as it tells them (its last Z from its memory,
// the other left out and named), and the till sells.
TEST_P(CaixaConferencia, ReducoesZQueAImpressoraNaoInforma)
{
    Executa("insert into R02 (ID, ID_IMPRESSORA, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO) values (1, 1, 'BE0123', 1, 1100, 1, '2024-03-12', 100, 100, -1)");
    ECF().Desativar();
    {
        TIniFile ini(Estado());
        ini.WriteInteger("Variaveis", "ReducoesZ", 3);
        ini.WriteString("Variaveis", "GrandeTotal", "180");
    }
    ECF().Ativar();
    Virtual.DiaUltimaReducaoZ = QDate(2024, 3, 14);
    Virtual.VendaBrutaUltimaZ = 50;
    const QString recusa = QString::fromUtf8(
        "A impressora fiscal fez as Reduções Z 2 a 3, que não estão no banco, e não informa da sua memória fiscal "
        "a(s) Redução(ões) Z 2.\rO caixa fica somente para consulta até que elas sejam registradas.");
    const QString pergunta = QString::fromUtf8(
        "Registrar as Reduções Z como a impressora fiscal as informa?\rA(s) Redução(ões) Z 3 é(são) registrada(s) da "
        "memória fiscal; a(s) Redução(ões) Z 2 fica(m) fora dos registros do caixa (R02, R03, Sintegra e SPED) e "
        "deve(m) ser lançada(s) a partir da Leitura da Memória Fiscal.\rÉ necessário o login de um gerente.");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, recusa).Mensagem(Dialogs::mrNo, pergunta);
        Inicia();
    }
    EXPECT_EQ(gImpressoraRecusada, recusa);
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(Linhas("select CRZ from R02"), QStringList{"1"});

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, recusa)
        .Mensagem(Dialogs::mrYes, pergunta)
        .Form(LoginDeGerente(), "TFLoginGerenteSupervisor")
        .Mensagem(Dialogs::mrOk)
        .Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "000000000BE012314032024.txt");
    EXPECT_TRUE(UECF::ConfereImpressora());
    ASSERT_GE(dialogos.Mostrados().size(), 4);
    EXPECT_TRUE(dialogos.Mostrados()[3].Texto.startsWith(QString::fromUtf8("Redução Z 3 de 14/03/2024 não está no banco.")))
        << dialogos.Mostrados()[3].Texto.toStdString();
    EXPECT_TRUE(gImpressoraRecusada.isEmpty());
    EXPECT_EQ(Linhas("select CRZ, GRANDE_TOTAL, VENDA_BRUTA, coalesce(RECONSTRUIDA, 'N') from R02 order by CRZ"),
              (QStringList{"1|100|100|N", "3|180|50|S"}));
}

// Every road that opens a coupon holds the printer to the till's before it opens it: a
// printer swapped during the day is refused (its message, and the manager's way out
// declined) on the sale screen, by the day end's coupons of table accounts, tables of
// the map, pre-sales, pending fuelings and a meter loss, and by an outside order, with
// nothing printed on it, no sale stored and the document left as it was for the printer
// the till accepts, which then prints it.
TEST_P(CaixaConferencia, CadaCaminhoDeCupomConfereAImpressora)
{
    const QDate dia(2024, 3, 15);
    const auto balcao = [this](const QString& Sql, const QVariantList& Valores = {}) {
        ExecutaEm(ConexaoBalcao, Sql, Valores);
    };
    struct TCaminho {
        const char* Nome;
        std::function<void()> Prepara;
        std::function<void()> Emite;
        std::function<QString()> Documento;  // the document's state
        const char* Pendente;                // before its coupon
        const char* Emitido;                 // after its coupon ("": the road not run again)
    };
    const TCaminho caminhos[] = {
        {"venda do caixa", [] {}, [this] { Digita(cCodigo, true); },
         [this] { return Valor("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'"); }, "0", ""},
        {"conta de mesa do dia",
         [this] {
             Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, TOTAL, CONFERIDO, "
                     "COO, CUPOM) values (5, 'MESA', 1, 'ABERTA', '2024-03-14', 10, 'N', 0, 'S')");
             Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ITEM, ID_PRODUTO, GTIN, "
                     "PRODUTO, QTDE, VALOR, TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO) values (1, 5, 'MESA', 1, 1, 1, ?, "
                     "'ARROZ', 1, 10, 10, 'UN', '18', 'N')",
                     {cCodigo});
         },
         [&] { TPreVendaController::EmiteMesasPendentes(dia); },
         [this] { return Valor("select STATUS from COMANDA_CABECALHO where ID = 5"); }, "ABERTA", "FECHADA"},
        {"mesa do mapa",
         [&] {
             balcao("insert into TBCOMANDA_DETALHE (MESA, DATA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, QTDE, "
                    "VALOR, TOTAL, ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR, HORA_ABERT) values (12, ?, ?, ?, "
                    "'ARROZ', 'UN', '03', 1, 10, 10, 0, 'A', 'N', 'N', 1, '20:00:00')",
                    {dia, cCodigo, cCodigo});
         },
         [&] { TPreVendaController::EmiteMesasDoMapa(dia); },
         [this] { return Linhas("select STATUS from TBCOMANDA_DETALHE where MESA = 12", ConexaoBalcao).join(' '); }, "A",
         "F"},
        {"pré-venda do dia",
         [&] {
             balcao("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR) values (41, '2024-03-14', "
                    "'09:00:00', 'P', 10)");
             balcao("insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
                    "VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) values (41, 1, 1, "
                    "1, 10, 10, 'N', ?, 'ARROZ', 'UN', '18')",
                    {cCodigo});
         },
         [&] { TPreVendaController::CancelaPreVendasPendentes(dia); },
         [this] { return Linhas("select SITUACAO from PRE_VENDA_CABECALHO where ID = 41", ConexaoBalcao).join(' '); },
         "P", "C"},
        {"abastecimento pendente",
         [this] {
             Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 1, 10000)");
             Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (1, 3)");
             Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, PRECO_BICO, ENCERRANTE_FINAL) values (7, 1, "
                     "1, 12, 10, 1002)");
             Executa("insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL, "
                     "ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ) values (7, '2024-03-15', 2, 10, 20, 1000, 1002, 1)");
             gEmIntervencao = "S";
         },
         [] { TPreVendaController::EmiteABAPendentes(); },
         [this] { return Linhas("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO").join(' '); }, "0|Aguardando",
         "1|Cupom Emitido"},
        {"perda do bico", [] {}, [] { TPreVendaController::EmiteCupomPerda(7, 1); },
         [this] { return Valor("select count(*) from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda'"); }, "0", "1"},
        {"pedido de fora",
         [] {
             const QString dez = QString("10000").rightJustified(14, u'0');
             TesteAmbiente::EscreveArquivo(PastaPrograma() + "vc01.txt",
                                           ("VC" + dez + "\r\nVD" + QString("1").leftJustified(20) + "000001000" + dez +
                                            dez + "ARROZ\r\nP101" + dez + "\r\nPG\r\n")
                                               .toLatin1());
         },
         [] { TPreVendaController::EmiteCupomAUTO(PastaPrograma()); },
         [] { return QString::number(int(QFile::exists(PastaPrograma() + "vc01.txt"))); }, "1", "0"},
    };
    Inicia();
    const QString recusa =
        QString::fromUtf8("A impressora fiscal conectada (série ZV0000000000009) não é a impressora deste caixa (série "
                          "BE0123).") +
        cSomenteConsulta;
    const QString pergunta = QString::fromUtf8("Registrar a impressora fiscal de série ZV0000000000009 como a nova "
                                               "impressora deste caixa?\rÉ necessário o login de um gerente.");
    for (const TCaminho& c : caminhos) {
        SCOPED_TRACE(c.Nome);
        c.Prepara();
        const QString coo = ECF().NumCupom();
        const QString vendas = Valor("select count(*) from ECF_VENDA_CABECALHO");
        Virtual.SetNumSerie("ZV0000000000009");
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, recusa).Mensagem(Dialogs::mrNo, pergunta);
            try {
                c.Emite();
            } catch (const EAbort&) {
                // Refused: the roads that raise it raise it silently.
            }
            EXPECT_EQ(dialogos.Mostrados().size(), 2);
        }
        Virtual.SemResposta = false;
        EXPECT_EQ(ECF().NumCupom(), coo);
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), vendas);
        EXPECT_EQ(c.Documento(), QString::fromUtf8(c.Pendente));

        // The till's printer back (accepted again): the document prints.
        Virtual.SetNumSerie("BE0123");
        gImpressoraRecusada.clear();
        gEstadoTerminal = 0;
        UECF::ImpressoraAceita("BE0123");
        if (*c.Emitido == '\0')
            continue;
        {
            TDialogosRoteiro dialogos;
            c.Emite();
        }
        EXPECT_GT(ECF().NumCupom().toInt(), coo.toInt());
        EXPECT_EQ(c.Documento(), QString::fromUtf8(c.Emitido));
    }
    gEmIntervencao = "N";
}

PDV_TESTE_NOS_BANCOS(CaixaConferencia);

}  // namespace
