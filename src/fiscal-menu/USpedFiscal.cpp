/*
 * Builds the SPED Fiscal text file of a period by filling the data module's writer block by block,
 * then saves and signs it. GerarSpedFiscal drives the run and the shared gEstado carries it: the
 * period and options go in at the start, and the products, units and monthly debits that the
 * records name are read from it later. The order of the blocks therefore matters: block 0 may
 * refuse the run, the product and unit lists follow blocks 1 and C, and block E follows block C. A
 * failure while the blocks are made drops the writer's records and goes on to the caller. Only one
 * run may be in progress at a time.
 */
#include "USpedFiscal.h"

#include "Caminhos.h"
#include "ClienteController.h"
#include "ConfiguracaoVO.h"
#include "ContadorController.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "EAD.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "MovimentoVO.h"
#include "ProdutoController.h"
#include "Relogio.h"
#include "SpedFiscalController.h"
#include "UDataModule.h"
#include "USpedFiscalComum.h"
#include "UnidadeController.h"
#include "ZIVoTXTUtils.h"
#include "sped/ZIVoSpedFiscal.h"

#include <QDebug>
#include <QSqlQuery>

namespace USpedFiscal {

namespace {

using LeituraFiscal::TCampos;

// Replaced whole at the start of a run, so totals and citations do not carry over from one file to
// the next. Estado() hands out this same object.
TEstadoSped gEstado;
// True from just after the start checks until TFim is destroyed, so that a second call made during
// a run is refused before it can reset gEstado.
bool gEmExecucao = false;
// The products of the period's sales (0200 lists them and every product a record names).
QList<TProdutoVO> gProdutosVendidos;

// Midnight at the start of the given day, because the writer's date fields hold a QDateTime.
QDateTime DataHora(const QString& Texto) { return QDateTime(StrToDate(Texto), QTime(0, 0)); }

// The rows of a select on the local database, each through Monta.
template <typename T, typename F>
QList<T> Le(const QString& Sql, const QVariantList& Valores, F Monta)
{
    // The result is a list of what Monta returns. Callers that want only the side effect of Monta,
    // such as the seals and nozzles of a pump, use T = int, return 0 and ignore the list.
    return LeituraFiscal::Todos<T>(ConsultaBanco::Local(), Sql, Valores, Monta);
}

// Whether a finished coupon of the period sold a product of a known unit, what the file
// needs to be made: the first such item answers, not the period's items each (the left
// joins have Firebird read the period's coupons first). A database error answers false,
// as no sale.
bool VendeuComUnidade(const QString& DataIni, const QString& DataFim)
{
    // A failed query ends the run with the same message as a period without sales, so the logged
    // warning is what tells the two apart.
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        const bool mysql = ConsultaBanco::EhMySQL(db);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The row limit goes in a different place in each dialect: Firebird gets "select first 1
        // U.ID ...", MySQL gets "select U.ID ... limit 1". The test on U.ID drops the rows the
        // left joins keep with nulls: a coupon without items, an item without a product, or a
        // product without a unit.
        ConsultaBanco::Executa(q,
                               QStringLiteral("select %1U.ID from ECF_VENDA_CABECALHO C "
                                              "left join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.ID "
                                              "left join PRODUTO P on P.ID = D.ID_ECF_PRODUTO "
                                              "left join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO "
                                              "where C.STATUS_VENDA = 'F' and C.DATA_VENDA between ? and ? "
                                              "and U.ID is not null%2")
                                   .arg(mysql ? QString() : QStringLiteral("first 1 "), mysql ? QStringLiteral(" limit 1") : QString()),
                               {StrToDate(DataIni), StrToDate(DataFim)});
        return q.next();
    } catch (const std::exception& e) {
        qWarning() << "VendeuComUnidade" << e.what();
        return false;
    }
}

// The stock figures shared by records 1300 and 1310.
struct TEstoqueCombustivel {
    QString CodItem;
    QDate Dia;
    // Stays empty in the rows of view_r1300, which are per product and day; the reader of
    // view_r1310 fills it.
    QString Tanque;
    double EstqAbert = 0;
    double VolEntr = 0;
    double VolDisp = 0;
    double VolSaidas = 0;
    double EstqEscr = 0;
    double AjPerda = 0;
    double AjGanho = 0;
    double FechFisico = 0;
};

// Reads the columns that view_r1300 and view_r1310 have in common, so both queries can use it. The
// tank is left to the caller.
TEstoqueCombustivel LeEstoque(const TCampos& c)
{
    TEstoqueCombustivel e;
    e.CodItem = c.Texto("COD_ITEM");
    e.Dia = c.Campo("DT_FECH").toDate();
    e.EstqAbert = c.Numero("ESTQ_ABERT");
    e.VolEntr = c.Numero("VOL_ENTR");
    e.VolDisp = c.Numero("VOL_DISP");
    e.VolSaidas = c.Numero("VOL_SAIDAS");
    e.EstqEscr = c.Numero("ESTQ_ESCR");
    e.AjPerda = c.Numero("VAL_AJ_PERDA");
    e.AjGanho = c.Numero("VAL_AJ_GANHO");
    e.FechFisico = c.Numero("FECH_FISICO");
    return e;
}

// R is TRegistro1300 or TRegistro1310, which name these fields alike. Only the figures are copied;
// the caller sets the keys (product and day, or tank).
template <class R>
void CopiaEstoque(R& r, const TEstoqueCombustivel& e)
{
    r.ESTQ_ABERT = e.EstqAbert;
    r.VOL_ENTR = e.VolEntr;
    r.VOL_DISP = e.VolDisp;
    r.VOL_SAIDAS = e.VolSaidas;
    r.ESTQ_ESCR = e.EstqEscr;
    r.VAL_AJ_PERDA = e.AjPerda;
    r.VAL_AJ_GANHO = e.AjGanho;
    r.FECH_FISICO = e.FechFisico;
}

// 1300 per product and day of the period, each with its tanks (1310) and each tank
// with its nozzles (1320) of that day.
void GerarCombustiveis(TBloco_1& Bloco)
{
    // Both bounds are inclusive, and the three queries share them so that products, tanks and
    // nozzles cover the same days.
    const QVariantList periodo{StrToDate(gEstado.DataIni), StrToDate(gEstado.DataFim)};
    const QList<TEstoqueCombustivel> produtos =
        Le<TEstoqueCombustivel>(QStringLiteral("select * from view_r1300 where DT_FECH between ? and ? order by DT_FECH, COD_ITEM"),
                                periodo, LeEstoque);
    const QList<TEstoqueCombustivel> tanques =
        Le<TEstoqueCombustivel>(QStringLiteral("select * from view_r1310 where DT_FECH between ? and ? "
                                               "order by DT_FECH, COD_ITEM, NUM_TANQUE"),
                                periodo, [](const TCampos& c) {
                                    TEstoqueCombustivel e = LeEstoque(c);
                                    e.Tanque = c.Texto("NUM_TANQUE");
                                    return e;
                                });
    // The record of a nozzle, ready to be written, with the product, day and tank beside it. These
    // three keys serve only to find the tank it belongs to in the loops below.
    struct TBico {
        QString CodItem;
        QDate Dia;
        QString Tanque;
        TRegistro1320 R;
    };
    const QList<TBico> bicos = Le<TBico>(
        QStringLiteral("select * from view_r1320 where DT_FECH between ? and ? order by DT_FECH, NUM_TANQUE, NUM_BICO"),
        periodo, [](const TCampos& c) {
            TBico b;
            b.CodItem = c.Texto("COD_ITEM");
            b.Dia = c.Campo("DT_FECH").toDate();
            b.Tanque = c.Texto("NUM_TANQUE");
            b.R.NUM_BICO = c.Texto("NUM_BICO");
            b.R.NR_INTERV = c.Texto("NR_INTERV");
            b.R.MOT_INTERV = c.Texto("MOT_INTERV");
            b.R.NOM_INTERV = c.Texto("NOME_INTERV");
            b.R.CNPJ_INTERV = c.Texto("CNPJ_INTERV");
            b.R.CPF_INTERV = c.Texto("CPF_INTERV");
            // Example for the sold volume worked out below: VAL_FECHA 1500.250, VAL_ABERT 1400.000
            // and VOL_AFERI 20.000 give 80.250, kept to three decimals.
            b.R.VAL_FECHA = c.Numero("VAL_FECHA");
            b.R.VAL_ABERT = c.Numero("VAL_ABERT");
            b.R.VOL_AFERI = c.Numero("VOL_AFERI");
            // What the nozzle sold: its totaliser's advance less the calibrations.
            b.R.VOL_VENDAS = ArredondaDecimais(b.R.VAL_FECHA - b.R.VAL_ABERT - b.R.VOL_AFERI, 3, raABNT);
            return b;
        });
    // The three lists are read once and matched in memory. The New calls name no parent, so their
    // order ties the records together: a product's 1300, then one of its tanks, then that tank's
    // nozzles, before the next tank.
    for (const TEstoqueCombustivel& p : produtos) {
        TRegistro1300& r1300 = Bloco.Registro1300New();
        r1300.COD_ITEM = p.CodItem;
        // Products named here need not have been sold in the period. Citing the code lets
        // GerarCadastros, which runs later, give it a 0200 record.
        Cita(r1300.COD_ITEM);
        r1300.DT_FECH = QDateTime(p.Dia, QTime(0, 0));
        CopiaEstoque(r1300, p);
        // A tank belongs to the product only when both the code and the day match, since the same
        // product comes back on each day with figures. A tank row without a product row for its
        // day is not written.
        for (const TEstoqueCombustivel& t : tanques) {
            if (t.CodItem != p.CodItem || t.Dia != p.Dia)
                continue;
            TRegistro1310& r1310 = Bloco.Registro1310New();
            r1310.NUM_TANQUE = t.Tanque;
            CopiaEstoque(r1310, t);
            for (const TBico& b : bicos)
                if (b.CodItem == t.CodItem && b.Dia == t.Dia && b.Tanque == t.Tanque)
                    Bloco.Registro1320New() = b.R;
        }
    }

    // 1350 per pump, with its seals (1360) and nozzles (1370).
    struct TBomba {
        int Id = 0;
        QString Serie;
        QString Fabricante;
        QString Modelo;
        TZIVoMedicao Medicao = medAnalogico;
    };
    // No period applies here: every pump in BOMBA gets a 1350, even one without figures in the
    // period.
    const QList<TBomba> bombas =
        Le<TBomba>(QStringLiteral("select ID, SERIE, FABRICANTE, MODELO, TIPO_MEDICAO from BOMBA order by ID"), {},
                   [](const TCampos& c) {
                       TBomba b;
                       b.Id = c.Inteiro("ID");
                       b.Serie = c.Texto("SERIE");
                       b.Fabricante = c.Texto("FABRICANTE");
                       b.Modelo = c.Texto("MODELO");
                       // Only the value 1 means digital. A null or any other value keeps the
                       // analogue default of TBomba.
                       const QVariant medicao = c.Campo("TIPO_MEDICAO");
                       if (!medicao.isNull() && medicao.toInt() == 1)
                           b.Medicao = medDigital;
                       return b;
                   });
    for (const TBomba& b : bombas) {
        TRegistro1350& r1350 = Bloco.Registro1350New();
        r1350.SERIE = b.Serie;
        r1350.FABRICANTE = b.Fabricante;
        r1350.MODELO = b.Modelo;
        r1350.TIPO_MEDICAO = b.Medicao;
        // The rows are written as they are read, straight after this pump's 1350, so the seals
        // belong to it. The returned list of zeros is not used.
        Le<int>(QStringLiteral("select NUMERO_LACRE, DATA_APLICACAO from LACRE where ID_BOMBA = ? order by ID"), {b.Id},
                [&Bloco](const TCampos& c) {
                    TRegistro1360& r = Bloco.Registro1360New();
                    r.NUM_LACRE = c.Texto("NUMERO_LACRE");
                    const QDate dia = c.Campo("DATA_APLICACAO").toDate();
                    // A null date gives an invalid QDate; the field then keeps the writer's
                    // initial value.
                    if (dia.isValid())
                        r.DT_APLICACAO = QDateTime(dia, QTime(0, 0));
                    return 0;
                });
        // The product of a nozzle is that of the tank it draws from. The joins are inner, so a
        // nozzle without a tank, or whose tank has no product, gets no 1370.
        Le<int>(QStringLiteral("select B.NUMERO_BICO, P.ID as ID_PRODUTO, T.NUMERO_TANQUE from BICO B "
                               "join TANQUE T on T.ID = B.ID_TANQUE join PRODUTO P on P.ID = T.ID_PRODUTO "
                               "where B.ID_BOMBA = ? order by B.NUMERO_BICO, B.ID"),
                {b.Id}, [&Bloco](const TCampos& c) {
                    TRegistro1370& r = Bloco.Registro1370New();
                    r.NUM_BICO = c.Texto("NUMERO_BICO");
                    r.COD_ITEM = c.Texto("ID_PRODUTO");
                    r.NUM_TANQUE = c.Texto("NUMERO_TANQUE");
                    Cita(r.COD_ITEM);
                    return 0;
                });
    }
}

// The messages of the writer's content checks while it runs.
class TColetaErros {
public:
    // Takes over the writer's error handler for the lifetime of the object. The previous handler
    // is copied in the initialiser list, before the body replaces it, and the destructor puts it
    // back. The handler captures this, so the object must stay alive and in place while the writer
    // can report, up to the end of SaveFileTXT.
    explicit TColetaErros(TZIVoSPEDFiscal& S) : FSped(S), FAnterior(S.OnError())
    {
        S.SetOnError([this](const QString& Mensagem) { Mensagens << Mensagem; });
    }
    ~TColetaErros() { FSped.SetOnError(FAnterior); }
    QStringList Mensagens;

private:
    TZIVoSPEDFiscal& FSped;
    TErrorEvent FAnterior;
};

// What the file's required records lack of the company (0000, 0005) and of its
// accountant (0100), one line each; empty when nothing is missing. The file's own
// checks would only say so after it is saved, and the file is of no use without them.
QStringList FaltasObrigatorias(const TEmpresaVO& Empresa, const std::optional<TContadorVO>& Contador)
{
    QStringList faltas;
    // Builds one line of the message, for example "Contabilista (registro 0100): sem CRC."
    const auto falta = [&faltas](const char* Registro, const QString& Texto) {
        faltas << QString::fromUtf8(Registro) + QStringLiteral(": ") + Texto + u'.';
    };
    // Tells a blank value from a wrong one: a blank CNPJ gives "sem CNPJ", while the text 123
    // gives: CNPJ "123" inválido. The adjective is a parameter because it must agree with the
    // field's gender, as in "inscrição estadual" with "inválida".
    const auto invalido = [](const char* Campo, const QString& Valor, const char* Adjetivo = "inválido") {
        return Valor.trimmed().isEmpty()
                   ? QStringLiteral("sem %1").arg(QString::fromUtf8(Campo))
                   : QStringLiteral("%1 \"%2\" %3").arg(QString::fromUtf8(Campo), Valor, QString::fromUtf8(Adjetivo));
    };
    const char* const empresa = "Empresa (registro 0000)";
    if (Empresa.RazaoSocial.trimmed().isEmpty())
        falta(empresa, QStringLiteral("sem razão social"));
    if (Empresa.Cnpj.trimmed().isEmpty() || !CheckCNPJ(Empresa.Cnpj))
        falta(empresa, invalido("CNPJ", Empresa.Cnpj));
    // The state registration is checked by the rules of the state, so an unknown UF is reported
    // alone and the registration is not judged. The CEP check below depends on the UF in the same
    // way.
    if (!CheckUF(Empresa.Uf))
        falta(empresa, invalido("UF", Empresa.Uf, "inválida"));
    else if (!CheckIE(Empresa.InscricaoEstadual, Empresa.Uf))
        falta(empresa, invalido("inscrição estadual", Empresa.InscricaoEstadual, "inválida"));
    // A code of 0 counts as missing: it is passed as an empty text, so the line reads "sem código
    // IBGE do município" rather than quoting a 0.
    if (!CheckCodMun(Empresa.CodigoIbgeCidade))
        falta(empresa, invalido("código IBGE do município",
                                Empresa.CodigoIbgeCidade ? QString::number(Empresa.CodigoIbgeCidade) : QString()));
    if (CheckUF(Empresa.Uf) && !CheckCEP(Empresa.Cep, Empresa.Uf))
        falta("Endereço da empresa (registro 0005)", invalido("CEP", Empresa.Cep) + QStringLiteral(" para a UF ") + Empresa.Uf);

    const char* const contabilista = "Contabilista (registro 0100)";
    // Returns at once because the tests below dereference Contador. One line stands for all that
    // an absent accountant lacks.
    if (!Contador || Contador->Id == 0) {
        falta(contabilista, QStringLiteral("nenhum cadastrado"));
        return faltas;
    }
    if (Contador->Nome.trimmed().isEmpty())
        falta(contabilista, QStringLiteral("sem nome"));
    if (Contador->CPF.trimmed().isEmpty() || !CheckCPF(Contador->CPF))
        falta(contabilista, invalido("CPF", Contador->CPF));
    if (Contador->CRC.trimmed().isEmpty())
        falta(contabilista, QStringLiteral("sem CRC"));
    // Unlike the CPF, a blank CNPJ gets no test of its own here; CheckCNPJ alone decides whether
    // it passes.
    if (!CheckCNPJ(Contador->CNPJ))
        falta(contabilista, invalido("CNPJ", Contador->CNPJ));
    if (!CheckCodMun(Contador->CodigoMunicipio))
        falta(contabilista, invalido("código IBGE do município",
                                     Contador->CodigoMunicipio ? QString::number(Contador->CodigoMunicipio) : QString()));
    return faltas;
}

}  // namespace

// Returns the live object, not a copy: what a caller adds to it is what GerarCadastros and
// GerarBlocoE later read.
TEstadoSped& Estado() { return gEstado; }

// Raises instead of dereferencing a null data module. GerarSpedFiscal calls it before it touches
// FDataModule itself.
TZIVoSPEDFiscal& Sped()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule->ZIVoSPEDFiscal;
}

void GerarBloco0()
{
    // Everything is read and checked before the first record is created, so a refused run has
    // written nothing to block 0.
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    if (!empresa)
        throw Exception(QStringLiteral("Não foi possível ler a empresa %1").arg(gConfiguracao.IdEmpresa));
    const std::optional<TContadorVO> contador = TContadorController::PegaContador();
    const bool vendeu = VendeuComUnidade(gEstado.DataIni, gEstado.DataFim);
    const auto produtos = TProdutoController::ConsultaProdutoSPED(gEstado.DataIni, gEstado.DataFim, gEstado.PerfilApresentacao);
    const auto participantes = TClienteController::ConsultaClienteSPED(gEstado.DataIni, gEstado.DataFim);
    // A failed product read, an empty product list and a period without a sale all end here. The
    // code below dereferences produtos, and later contador, so it relies on Abort leaving the
    // function.
    if (!vendeu || !produtos || produtos->isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Não há venda no período selecionado\re ou a data informada é inválida"));
        Abort();
    }
    // Nothing is saved without what the required records need.
    if (const QStringList faltas = FaltasObrigatorias(*empresa, contador); !faltas.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("O arquivo do SPED Fiscal não foi gerado: faltam dados dos seus registros "
                                           "obrigatórios.\n") +
                            faltas.join(u'\n') +
                            QStringLiteral("\nA empresa e o contabilista vêm da retaguarda, nos registros EMPRESA e "
                                           "CONTADOR da carga: do contabilista, o nome, o CPF, o CRC e o código IBGE "
                                           "do município."));
        Abort();
    }

    TBloco_0& bloco = Sped().Bloco_0();
    TRegistro0000& r0000 = bloco.Registro0000New();
    // Maps the option's position to the enumeration by offset: 0 gives vlVersao100, 3 the third
    // value after it. This needs consecutive enumerators in the same order as the options. An
    // index outside 0 to 9 leaves the writer's default.
    if (gEstado.VersaoLeiaute >= 0 && gEstado.VersaoLeiaute <= 9)
        r0000.COD_VER = TZIVoCodVer(vlVersao100 + gEstado.VersaoLeiaute);
    if (gEstado.FinalidadeArquivo == 0 || gEstado.FinalidadeArquivo == 1)
        r0000.COD_FIN = gEstado.FinalidadeArquivo == 0 ? raOriginal : raSubstituto;
    // The same offset rule as the layout version: 0 gives pfPerfilA and 2 the second value after
    // it; anything else keeps the default.
    if (gEstado.PerfilApresentacao >= 0 && gEstado.PerfilApresentacao <= 2)
        r0000.IND_PERFIL = TZIVoIndPerfil(pfPerfilA + gEstado.PerfilApresentacao);
    r0000.NOME = empresa->RazaoSocial;
    r0000.CNPJ = empresa->Cnpj;
    r0000.CPF.clear();
    r0000.UF = empresa->Uf;
    r0000.IE = empresa->InscricaoEstadual;
    r0000.COD_MUN = empresa->CodigoIbgeCidade;
    r0000.IM = empresa->InscricaoMunicipal;
    r0000.SUFRAMA = empresa->Suframa;
    r0000.IND_ATIV = atOutros;

    bloco.Registro0001New().IND_MOV = imComDados;
    TRegistro0005& r0005 = bloco.Registro0005New();
    r0005.FANTASIA = empresa->NomeFantasia;
    r0005.CEP = empresa->Cep;
    r0005.ENDERECO = empresa->Logradouro;
    r0005.NUM = empresa->Numero;
    r0005.COMPL = empresa->Complemento;
    r0005.BAIRRO = empresa->Bairro;
    r0005.FONE = empresa->Fone;
    r0005.FAX = empresa->Fax;
    r0005.EMAIL = empresa->Email;

    {
        // contador needs no test here: FaltasObrigatorias reports an absent one, and the run has
        // then already been aborted.
        TRegistro0100& r0100 = bloco.Registro0100New();
        r0100.NOME = contador->Nome;
        r0100.CPF = contador->CPF;
        r0100.CRC = contador->CRC;
        r0100.CNPJ = contador->CNPJ;
        r0100.CEP = contador->CEP;
        r0100.ENDERECO = contador->Logradouro;
        r0100.NUM = QString::number(contador->Numero);
        r0100.COMPL = contador->Complemento;
        r0100.BAIRRO = contador->Bairro;
        r0100.FONE = contador->Fone;
        r0100.FAX = contador->Fax;
        r0100.EMAIL = contador->Email;
        r0100.COD_MUN = contador->CodigoMunicipio;
    }

    // Participants are optional: without a list, the block simply has no 0150 records.
    if (participantes)
        for (const TClienteVO& c : *participantes) {
            TRegistro0150& r = bloco.Registro0150New();
            r.COD_PART = QString::number(c.Id);
            r.NOME = c.Nome;
            r.COD_PAIS = QStringLiteral("01058");
            // Only "F" puts the document in the CPF field; any other person type, a blank one
            // included, puts it in the CNPJ field.
            if (c.TipoPessoa == u"F")
                r.CPF = c.CpfOuCnpj;
            else
                r.CNPJ = c.CpfOuCnpj;
            r.IE = c.InscricaoEstadual;
            r.COD_MUN = c.CodigoIbgeCidade;
            r.SUFRAMA.clear();
            r.ENDERECO = c.Logradouro;
            r.NUM = c.Numero;
            r.COMPL = c.Complemento;
            r.BAIRRO = c.Bairro;
        }

    // Kept for the later steps: GerarCadastros starts its product list from these, and GerarBlocoE
    // assesses the substitution ICMS for this state.
    gProdutosVendidos = *produtos;
    gEstado.UF = empresa->Uf;
}

void GerarCadastros()
{
    // The products of the sales and every product a record of the file names, in code
    // order; the units of those products and every unit a record names.
    QList<TProdutoVO> produtos = gProdutosVendidos;
    QSet<QString> listados;
    // Citations are product ids written as text, so the ids of the sold products are stored in the
    // same form to be compared.
    for (const TProdutoVO& p : std::as_const(produtos))
        listados.insert(QString::number(p.Id));
    QStringList citados(gEstado.Produtos.cbegin(), gEstado.Produtos.cend());
    // Example: with products 5 and 9 sold and "9" and "12" cited, 9 is skipped, 12 is read from
    // the database, and after sorting the list is 5, 9, 12. A code that is not a number, or a
    // product that cannot be read, stops the run, since a record would otherwise name a product
    // that 0200 lacks.
    for (const QString& codigo : std::as_const(citados)) {
        if (listados.contains(codigo))
            continue;
        bool ok = false;
        const int id = codigo.toInt(&ok);
        const std::optional<TProdutoVO> p = ok ? TProdutoController::ConsultaId(id) : std::nullopt;
        if (!p)
            throw Exception(QStringLiteral("Não foi possível ler o produto %1 citado no arquivo").arg(codigo));
        produtos << *p;
        listados.insert(codigo);
    }
    std::sort(produtos.begin(), produtos.end(), [](const TProdutoVO& a, const TProdutoVO& b) { return a.Id < b.Id; });

    TBloco_0& bloco = Sped().Bloco_0();
    // A copy, so adding the products' own units below leaves gEstado as the other blocks filled
    // it.
    QSet<QString> unidades = gEstado.Unidades;
    for (const TProdutoVO& p : std::as_const(produtos)) {
        TRegistro0200& r = bloco.Registro0200New();
        r.COD_ITEM = QString::number(p.Id);
        r.DESCR_ITEM = p.Nome;
        r.COD_BARRA = p.GTIN;
        r.COD_ANT_ITEM.clear();
        // The unit is written as its id, not its name. The 0190 records below use the same id as
        // UNID, which is what links the two.
        r.UNID_INV = QString::number(p.IdUnidade);
        unidades.insert(r.UNID_INV);
        bool ok = false;
        const int tipo = p.TipoItemSped.trimmed().toInt(&ok);
        // A blank type is not a number either, so a product without one stops the whole file.
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(p.TipoItemSped));
        // 0 to 10 are offsets from tiMercadoriaRevenda, so "04" gives the fourth value after it,
        // and 99 has its own value. Other numbers leave the field at the writer's default.
        if (tipo >= 0 && tipo <= 10)
            r.TIPO_ITEM = TZIVoTipoItem(tiMercadoriaRevenda + tipo);
        else if (tipo == 99)
            r.TIPO_ITEM = tiOutras;
        r.COD_NCM = p.NCM;
        r.EX_IPI.clear();
        // The first two characters of the NCM: "22030000" gives "22", and an empty NCM gives an
        // empty text.
        r.COD_GEN = p.NCM.left(2);
        r.COD_LST.clear();
        r.ALIQ_ICMS = p.AliquotaICMS;
    }

    const std::optional<QList<TUnidadeProdutoVO>> tabela = TUnidadeController::TabelaUnidade();
    if (!tabela)
        throw Exception(QStringLiteral("Não foi possível ler as unidades de produto"));
    QMap<int, QString> nomes;
    for (const TUnidadeProdutoVO& u : *tabela)
        nomes.insert(u.Id, u.Nome);
    QList<int> ids;
    // Each unit named by a product or a record must exist in the unit table; otherwise the run
    // stops, because its 0190 would have no description.
    for (const QString& u : std::as_const(unidades)) {
        bool ok = false;
        const int id = u.toInt(&ok);
        if (!ok || !nomes.contains(id))
            throw Exception(QStringLiteral("A unidade %1 citada no arquivo não está cadastrada").arg(u));
        ids << id;
    }
    // The set has no order of its own. Sorting the numbers puts 2 before 10, which sorting the
    // texts would not.
    std::sort(ids.begin(), ids.end());
    for (const int id : std::as_const(ids)) {
        TRegistro0190& r = bloco.Registro0190New();
        r.UNID = QString::number(id);
        r.DESCR = nomes.value(id);
    }
}

void GerarBloco1()
{
    TBloco_1& bloco = Sped().Bloco_1();
    bloco.Registro1001New().IND_MOV = imComDados;
    TRegistro1010& r1010 = bloco.Registro1010New();
    const QString nao = QStringLiteral("N");
    r1010.IND_EXP = nao;
    r1010.IND_CCRF = nao;
    // This flag and the call to GerarCombustiveis below hang on the same condition. They must
    // change together, or the file would announce fuel records it does not have, or hold some it
    // denies.
    r1010.IND_COMB = gRamoEmpresa == 3 ? QStringLiteral("S") : nao;
    r1010.IND_USINA = nao;
    r1010.IND_VA = nao;
    r1010.IND_EE = nao;
    r1010.IND_CART = nao;
    r1010.IND_FORM = nao;
    r1010.IND_AER = nao;
    if (gRamoEmpresa == 3)
        GerarCombustiveis(bloco);
}

namespace {
// One obligation to pay (E116, E250) per month with an amount, due at the period's end:
// Codigo the obligation's code, the month "mmyyyy".
template <class F>
void Obrigacoes(const QMap<QString, Currency>& PorMes, const QString& Codigo, F Novo)
{
    // The keys are "yyyy-mm", so the map's text order is also the order of the months. The key
    // "2024-03" becomes the reference month "032024".
    for (auto m = PorMes.cbegin(); m != PorMes.cend(); ++m) {
        // Tested before Novo is called, because Novo already adds a record to the block; a month
        // without an amount must not leave an empty one behind.
        if (m.value() == Currency())
            continue;
        // Novo must return a reference to the record inside the block. The same body serves E116
        // and E250 because their fields have the same names.
        auto& r = Novo();
        r.COD_OR = Codigo;
        r.VL_OR = m.value();
        r.DT_VCTO = DataHora(gEstado.DataFim);
        r.COD_REC = QStringLiteral("1206");
        r.NUM_PROC.clear();
        r.IND_PROC = opNenhum;
        r.PROC.clear();
        r.TXT_COMPL.clear();
        r.MES_REF = m.key().mid(5, 2) + m.key().left(4);  // "yyyy-mm" -> "mmyyyy"
    }
}
}  // namespace

// Must run after block C, whose documents supply the monthly debits, and after GerarBloco0, which
// sets the state used in E200.
void GerarBlocoE()
{
    TBloco_E& bloco = Sped().Bloco_E();
    bloco.RegistroE001New().IND_MOV = imComDados;
    TRegistroE100& e100 = bloco.RegistroE100New();
    e100.DT_INI = DataHora(gEstado.DataIni);
    e100.DT_FIN = DataHora(gEstado.DataFim);
    // One assessment of the whole period: the output ICMS of the documents of block C,
    // each month paid by its own E116.
    Currency icms;
    // Example: months of 120.00 and 80.00 give 200.00 in E110 and two E116 records of 120.00 and
    // 80.00. The obligations add up to the amount due because only zero months are left out.
    for (const Currency& m : std::as_const(gEstado.DebitosICMS))
        icms += m;
    TRegistroE110& e110 = bloco.RegistroE110New();
    e110.VL_TOT_DEBITOS = icms;
    e110.VL_SLD_APURADO = icms;
    e110.VL_ICMS_RECOLHER = icms;
    // No credits, adjustments or deductions are assessed, so the balance and the amount due both
    // equal the total debits set above.
    for (Currency* zero : {&e110.VL_AJ_DEBITOS, &e110.VL_TOT_AJ_DEBITOS, &e110.VL_ESTORNOS_CRED, &e110.VL_TOT_CREDITOS,
                           &e110.VL_AJ_CREDITOS, &e110.VL_TOT_AJ_CREDITOS, &e110.VL_ESTORNOS_DEB,
                           &e110.VL_SLD_CREDOR_ANT, &e110.VL_TOT_DED, &e110.VL_SLD_CREDOR_TRANSPORTAR, &e110.DEB_ESP})
        *zero = Currency();
    // The lambda spells out its reference return type; without it, the record would be returned as
    // a copy.
    Obrigacoes(gEstado.DebitosICMS, QStringLiteral("000"), [&bloco]() -> TRegistroE116& { return bloco.RegistroE116New(); });

    // The ICMS withheld by substitution on the outputs (the NF-e's C190), assessed for
    // the company's state.
    Currency st;
    for (const Currency& m : std::as_const(gEstado.DebitosST))
        st += m;
    // Without substitution ICMS, the block ends here, with no E200, E210 or E250.
    if (st == Currency())
        return;
    TRegistroE200& e200 = bloco.RegistroE200New();
    e200.UF = gEstado.UF;
    e200.DT_INI = e100.DT_INI;
    e200.DT_FIN = e100.DT_FIN;
    TRegistroE210& e210 = bloco.RegistroE210New();
    e210.IND_MOV_ST = mstComOperacaoST;
    e210.VL_RETENCAO_ST = st;
    e210.VL_ICMS_RECOL_ST = st;
    // As with E116, the E250 amounts add up to VL_ICMS_RECOL_ST.
    Obrigacoes(gEstado.DebitosST, QStringLiteral("002"), [&bloco]() -> TRegistroE250& { return bloco.RegistroE250New(); });
}

// Block H is only opened and marked as having no data, so the file carries no inventory.
void GerarBlocoH() { Sped().Bloco_H().RegistroH001New().IND_MOV = imSemDados; }

void GerarSpedFiscal(const QString& DataIni, const QString& DataFim, int VersaoLeiaute, int FinalidadeArquivo,
                     int PerfilApresentacao)
{
    // Comes before TFim exists, so a refused call does not clear the flag of the run in progress.
    if (gEmExecucao)
        throw Exception(QStringLiteral("A geração do SPED Fiscal já está em andamento"));
    TZIVoSPEDFiscal& sped = Sped();
    // The caller tag goes back to what it was: the coupon reader keeps filtering for
    // the SPED Fiscal only while this file is made.
    struct TFim {
        // Read when fim is constructed, before any block runs. The destructor restores it on
        // success, on error and on Abort alike, and tests FDataModule again in case the module has
        // gone in the meantime.
        QString Quem = FDataModule->QUEM;
        ~TFim()
        {
            gEmExecucao = false;
            if (FDataModule)
                FDataModule->QUEM = Quem;
        }
    } fim;
    gEmExecucao = true;

    // Nothing of an earlier run that failed reaches this file.
    sped.CancelaGeracao();
    // Sets the five parameters and leaves the other members at their initial values, which empties
    // the citations and debits of the previous run.
    gEstado = TEstadoSped{DataIni, DataFim, VersaoLeiaute, FinalidadeArquivo, PerfilApresentacao};
    // Declared outside the try block so that it also collects what the writer reports during
    // SaveFileTXT, and can still be read at the end.
    TColetaErros erros(sped);
    // For example, Laudo followed by "05032024143007.txt" for 5 March 2024 at 14:30:07.
    const QString nome = gConfiguracao.Laudo + Agora().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".txt");
    try {
        sped.SetDT_INI(DataHora(DataIni));
        sped.SetDT_FIN(DataHora(DataFim));
        // Named before block C, which is written ahead of block 0 as it is made.
        sped.SetArquivo(nome);
        // Block 0 goes first because it can refuse the run before the longer work. GerarCadastros
        // returns to block 0 only after blocks 1 and C, when the products and units they name are
        // known.
        GerarBloco0();
        GerarBloco1();
        GerarBlocoC();
        GerarCadastros();
        GerarBlocoE();
        GerarBlocoH();
    } catch (...) {
        // An Abort from block 0 passes through here too. The records made so far are dropped
        // before the exception goes on to the caller.
        sped.CancelaGeracao();
        gProdutosVendidos.clear();
        throw;
    }
    gProdutosVendidos.clear();
    // Writes the file and clears the records, also when it fails. The signature is the
    // file's last line, written before the file is synced and takes its name: the
    // month's megabytes go to disk once, not written again whole by a signing after.
    const QString arquivo = sped.Path() + nome;
    // The hook gets the path of the file still being formed, and passes the signature the final
    // path as well. It holds arquivo by reference, so it must not outlive this function.
    sped.AntesDeConcluir = [&arquivo](const QString& Parcial) { TEAD_Class::AssinaEmFormacao(Parcial, arquivo); };
    // Removes the hook even when saving raises. It is declared after arquivo and so destroyed
    // before it, which leaves no hook pointing at a dead string.
    struct TSemAssinatura {
        TZIVoSPEDFiscal& Sped;
        ~TSemAssinatura() { Sped.AntesDeConcluir = nullptr; }
    } semAssinatura{sped};
    sped.SaveFileTXT();
    // Reached only when saving and signing did not raise. The messages of the content checks come
    // afterwards and do not undo the file: it stays on disk and the user is told what the checks
    // found.
    Dialogs::Informacao(QStringLiteral("Arquivo armazenado em: ") + sped.Path() + nome);
    if (!erros.Mensagens.isEmpty())
        Dialogs::Informacao(erros.Mensagens.join(u'\n'));
}

}  // namespace USpedFiscal
