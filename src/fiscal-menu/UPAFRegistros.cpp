// The PAF-ECF registers file (RegistrosPAF.txt) and its Redução Z day copies.
#include "UPAFArquivos.h"

#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "RegistroRController.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "paf/ZIVoPAF.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

Q_LOGGING_CATEGORY(lcArquivoRegistros, "pdv.paf.registros")

TZIVoPAF& PAF()
{
    // The same component serves each run, so what one run puts in its lists is still there for the
    // next. That is why the methods below clear or reset a section before filling it.
    return *FDataModule->ZIVoPAF;
}

// One statement on Db with its values bound, read with exact decimals.
class TConsulta {
public:
    // The statement runs in the constructor and leaves the query before its first row, so Proxima
    // must succeed before a column is read. Valores must stay a reference: callers build Sql with
    // Periodo or SqlProdutos in the same call, and the values those add have to be seen here
    // whatever the order in which the arguments are evaluated.
    TConsulta(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {}) : q(Db)
    {
        // Must come before the statement runs. It asks the driver for decimals in a form that
        // keeps their digits, which Moeda relies on to copy amounts exactly.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q, Sql, Valores);
    }
    bool Proxima() { return q.next(); }
    // A misspelt column name raises nothing: QSqlQuery gives an invalid value for it, which then
    // reads as null.
    QVariant Valor(const char* Coluna) const { return q.value(QLatin1String(Coluna)); }
    QString Texto(const char* Coluna) const { return Valor(Coluna).toString().trimmed(); }
    int Inteiro(const char* Coluna) const { return qRound(ConsultaBanco::Numero(Valor(Coluna))); }
    // An amount column, copied exactly.
    Currency Moeda(const char* Coluna) const { return ConsultaBanco::Moeda(Valor(Coluna)); }
    // A quantity, rate or price, rounded to four decimals.
    Currency Numero(const char* Coluna) const { return Currency::FromDouble(ConsultaBanco::Numero(Valor(Coluna))); }
    // A null date gives an invalid QDateTime, so "no date" stays apart from a real day at
    // midnight.
    QDateTime Data(const char* Coluna) const
    {
        const QVariant v = Valor(Coluna);
        if (v.isNull())
            return {};
        return QDateTime(v.toDate(), QTime(0, 0));
    }
    // A date column and an "hh:nn:ss" text column as one date and time.
    QDateTime DataHora(const char* ColunaData, const char* ColunaHora) const
    {
        const QVariant v = Valor(ColunaData);
        if (v.isNull())
            return {};
        // A missing or malformed hour becomes midnight and the date is kept; without a date the
        // hour alone counts for nothing.
        const QTime hora = QTime::fromString(Texto(ColunaHora), QStringLiteral("HH:mm:ss"));
        return QDateTime(v.toDate(), hora.isValid() ? hora : QTime(0, 0));
    }
    // True when the tamper mark (or another counter column) is not 0.
    bool Marcado(const char* Coluna) const { return Inteiro(Coluna) != 0; }

private:
    QSqlQuery q;
};

// The first non-empty text.
QString OuEntao(const QString& Texto, const QString& Padrao)
{
    return Texto.isEmpty() ? Padrao : Texto;
}

// The values of ArquivoAuxiliar.ini beside the program, deciphered; empty when the file
// or the key is missing.
class TAuxiliar {
public:
    TAuxiliar() : FIni(PastaPrograma() + QStringLiteral("ArquivoAuxiliar.ini")) {}
    QString Valor(const char* Chave) const
    {
        const QString Cifrado = FIni.ReadString(QStringLiteral("PAF"), QLatin1String(Chave)).trimmed();
        return Cifrado.isEmpty() ? QString() : Biblioteca::CifraTexto(QStringLiteral("D"), Cifrado).trimmed();
    }

private:
    TIniFile FIni;
};

// The printer a group of R records belongs to, as its ecf_impressora row holds it.
struct TImpressora {
    // Serie both selects the rows of the documents and is compared with them. MFD and Modelo
    // select nothing: they only decide whether a row is valid.
    QString Serie;
    QString MFD;
    QString Modelo;
};

// Compares trimmed texts, with case. A null column reads as empty, so it agrees with a printer
// whose own value is empty.
bool Difere(const TConsulta& q, const char* Coluna, const QString& Esperado)
{
    return q.Texto(Coluna) != Esperado;
}

// A column that must equal the other one when both are filled.
bool DifereSePreenchido(const TConsulta& q, const char* Coluna, const QVariant& Esperado)
{
    // A null on either side counts as agreement: operator null against 3 is no difference, 2
    // against 3 is one.
    return !q.Valor(Coluna).isNull() && !Esperado.isNull() && q.Inteiro(Coluna) != qRound(ConsultaBanco::Numero(Esperado));
}

// Fills the sections of the shared PAF component from the tables; saving and signing are left to
// GeraRegistrosPAF. It is built once for each file, with the period and options fixed in the
// constructor, and Preenche does the rest. Rows that fail their checks are still written, with
// RegistroValido false, so a changed row shows in the file instead of vanishing from it.
class TGeradorRegistros {
public:
    // The options arrive as texts. A Tipo of "RZ" restricts the file to the till's printer
    // whatever SoImpressoraAtual says, and Produtos is either "NAO", for all products, or a list
    // of ids.
    TGeradorRegistros(const QString& DataInicial, const QString& DataFinal, const QString& Produtos,
                      const QString& SoImpressoraAtual, const QString& Tipo)
        : FRZ(Tipo == QLatin1String("RZ")),
          FSoAtual(FRZ || SoImpressoraAtual == QLatin1String("SIM")),
          FTodosProdutos(Produtos == QLatin1String("NAO")),
          FInicio(StrToDate(DataInicial)),
          FFim(StrToDate(DataFinal))
    {
        // A malformed list raises here, before any section has been touched.
        if (!FTodosProdutos)
            FProdutos = UPAF::IdsDosProdutos(Produtos);
        // ECFNumSerie is a callable that may be unset, hence the test before the call. FSerieAtual
        // then stays empty.
        if (FDataModule->ECFNumSerie)
            FSerieAtual = FDataModule->ECFNumSerie().trimmed();
        // The till's printer: the connected one, else the configured one.
        FSerieCaixa = FSerieAtual;
        // Without a connected printer the serial of the configured one is used, so the file can
        // still be written for the till.
        if (FSerieCaixa.isEmpty()) {
            TConsulta i(Local(), QStringLiteral("select SERIE from ECF_IMPRESSORA where ID = ?"), {gIdImpressora});
            if (i.Proxima())
                FSerieCaixa = i.Texto("SERIE");
        }
    }

    // RegistroU1 comes first because it sets FCNPJ, which RegistrosR needs when there is no R01
    // row.
    void Preenche()
    {
        RegistroU1();
        RegistrosA2();
        // Only the Redução Z copy can leave out the product and stock lists, and only when
        // ECF_IMP_RZ asks for it.
        if (!(FRZ && ImpressaoRZ()))
            RegistrosPE();
        RegistroE3();
        RegistrosD();
        RegistrosH2();
        RegistrosS();
        RegistrosR();
    }

private:
    QSqlDatabase Local() const { return FDataModule->Conexao(); }
    QSqlDatabase Balcao() const { return FDataModule->ConexaoBalcao(); }

    // The period condition of a date column: equal to the first date for the Redução Z
    // copy when Igual, else between the two.
    QString Periodo(const QString& Coluna, bool Igual, QVariantList& Valores) const
    {
        // The dates are appended to Valores in the order of the question marks returned. A caller
        // must therefore add its own values before or after this call just as its own marks stand
        // before or after this text. With Igual one date is added, otherwise two.
        Valores << FInicio;
        if (Igual)
            return Coluna + QStringLiteral(" = ?");
        Valores << FFim;
        return Coluna + QStringLiteral(" between ? and ?");
    }

    // Only the first company row, by ID, is used. The record is reset before the query, so without
    // a row it stays blank instead of keeping the data of an earlier run.
    void RegistroU1()
    {
        TRegistroU1& U1 = PAF().PAF_U().RegistroU1;
        U1 = TRegistroU1();
        TConsulta q(Local(), QStringLiteral("select * from ECF_EMPRESA order by ID"));
        if (q.Proxima()) {
            U1.CNPJ = q.Texto("CNPJ");
            U1.IE = q.Texto("INSCRICAO_ESTADUAL");
            U1.IM = q.Texto("INSCRICAO_MUNICIPAL");
            U1.RAZAOSOCIAL = q.Texto("RAZAO_SOCIAL");
            U1.UF = q.Texto("UF");
        }
        // Kept for RegistrosR, which uses it for the R01 built without a registration.
        FCNPJ = U1.CNPJ;
        // The headers whose CNPJ the detail lines of the file carry.
        PAF().PAF_P().RegistroP1.CNPJ = FCNPJ;
        PAF().PAF_E().RegistroE1.CNPJ = FCNPJ;
        PAF().PAF_D().RegistroD1.CNPJ = FCNPJ;
        PAF().PAF_H().RegistroH1.CNPJ = FCNPJ;
        // The check of the protected tables is left out of the Redução Z copy, where the field
        // keeps its default.
        if (!FRZ)
            U1.InclusaoExclusao = InclusaoExclusao();
    }

    // Rows of a protected table were added or removed outside the program, or the
    // terminal configuration is not the single row 1.
    bool InclusaoExclusao()
    {
        // Each line pairs a verification type with the table it covers, and the last value selects
        // the connection: true for the back office database, false for the local one.
        static const struct {
            const char* Tipo;
            const char* Tabela;
            bool Balcao;
        } Verificacoes[] = {
            {"R01", "R01", false},         {"R02", "R02", false},
            {"R02", "R02", false},         {"R03", "R03", false},
            {"R04", "ECF_VENDA_CABECALHO", false}, {"R05", "ECF_VENDA_DETALHE", false},
            {"R06", "R06", false},         {"R07", "ECF_TOTAL_TIPO_PGTO", false},
            {"U1", "ECF_EMPRESA", false},  {"A2", "M_PAGAMENTOS", false},
            {"S2", "COMANDA_CABECALHO", false}, {"S3", "COMANDA_DETALHE", false},
            {"DVC", "DAV_CABECALHO", true}, {"DVT", "DAV_DETALHE", true},
            {"PRD", "PRODUTO", false},     {"H2", "REGISTROH2", false},
            {"D4", "D4", true},
        };
        bool Alterado = false;
        // The loop does not stop at the first mismatch, so each pair is verified even when the
        // answer is already known.
        for (const auto& v : Verificacoes)
            if (!FDataModule->ExisteVerificao(QLatin1String(v.Tipo), QLatin1String(v.Tabela), v.Balcao ? Balcao() : Local()))
                Alterado = true;
        // MAX over an empty table still returns one row, with a null ID, so the null test is what
        // catches a missing configuration.
        TConsulta q(Local(), QStringLiteral("select MAX(ID) AS ID from ECF_CONFIGURACAO"));
        if (!q.Proxima() || q.Valor("ID").isNull() || q.Inteiro("ID") != 1)
            Alterado = true;
        return Alterado;
    }

    void RegistrosA2()
    {
        TRegistroA2List& A2 = PAF().PAF_A().RegistroA2;
        A2.Clear();
        // Two passes put the CF rows ahead of the NF ones, each group by date and ID. NF rows
        // without a positive total are left out, while CF rows are taken at whatever value.
        for (const char* TipoDoc : {"CF", "NF"}) {
            QVariantList Valores;
            // Periodo adds its one or two dates first and the document type follows, matching the
            // order of the marks in the text.
            QString Sql = QStringLiteral("select * from M_PAGAMENTOS where ") + Periodo(QStringLiteral("DATA_ACUMULADO"), FRZ, Valores) +
                          QStringLiteral(" and TIPODOC = ?");
            Valores << QLatin1String(TipoDoc);
            if (qstrcmp(TipoDoc, "NF") == 0)
                Sql += QStringLiteral(" and TOTAL > 0");
            TConsulta q(Local(), Sql + QStringLiteral(" order by DATA_ACUMULADO, ID"), Valores);
            while (q.Proxima()) {
                TRegistroA2& r = A2.New();
                r.DT = q.Data("DATA_ACUMULADO");
                r.MEIO_PGTO = q.Texto("DESCRICAO");
                const QString Tipo = q.Texto("TIPODOC");
                // The file carries a digit instead of the stored code: CF becomes "1" and NF
                // becomes "3".
                r.TIPO_DOC = Tipo == QLatin1String("CF") ? QStringLiteral("1") : Tipo == QLatin1String("CNF") ? QStringLiteral("2")
                                                                                                           : QStringLiteral("3");
                r.VL = q.Moeda("TOTAL");
                r.RegistroValido = !q.Marcado("HASH_INCREMENTO");
            }
        }
    }

    // Only the first row counts. An empty table gives false, so the product sections are written
    // by default.
    bool ImpressaoRZ()
    {
        TConsulta q(Local(), QStringLiteral("SELECT * FROM ECF_IMP_RZ order by ID"));
        return q.Proxima() && q.Texto("PRINT") == QLatin1String("SIM");
    }

    // The products (all, or those listed) with their unit.
    QString SqlProdutos(bool Todos, QVariantList& Valores) const
    {
        // The left join keeps products that have no unit. The unit's own tamper mark gets an alias
        // because both tables have a HASH_INCREMENTO.
        QString Sql = QStringLiteral(
            "select P.*, U.NOME as NOME_UNIDADE, U.HASH_INCREMENTO as HASH_UNIDADE from PRODUTO P "
            "left join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO");
        // One mark is written for each id, so three products give "in (?,?,?)" with their values
        // in the same order. The list cannot be empty here, since IdsDosProdutos raises on an
        // empty text.
        if (!Todos) {
            QStringList Marcas;
            for (const QVariant& Id : FProdutos) {
                Marcas << QStringLiteral("?");
                Valores << Id;
            }
            Sql += QStringLiteral(" where P.ID in (%1)").arg(Marcas.join(u','));
        }
        return Sql + QStringLiteral(" order by P.ID");
    }

    void RegistrosPE()
    {
        TPAF_P& P = PAF().PAF_P();
        P.RegistroP2.Clear();
        {
            // P2 lists all products even when the caller chose some, so no value is bound. The
            // choice applies only to the stock list, E2, below.
            QVariantList Nenhum;
            TConsulta q(Local(), SqlProdutos(true, Nenhum));
            while (q.Proxima()) {
                TRegistroP2& r = P.RegistroP2.New();
                // Code, description and unit are cut to 20, 50 and 3 characters, the same lengths
                // that E2 uses below, so a product reads alike in code and unit in both lists.
                r.COD_MERC_SERV = q.Texto("GTIN").left(20);
                r.DESC_MERC_SERV = q.Texto("DESCRICAO_PDV").left(50);
                r.UN_MED = q.Texto("NOME_UNIDADE").left(3);
                r.IAT = q.Texto("IAT");
                r.IPPT = q.Texto("IPPT");
                r.ST = q.Texto("PAF_P_ST");
                // The tax situation decides which rate is shown: ISSQN for "S", ICMS for the
                // others.
                r.ALIQ = r.ST == QLatin1String("S") ? q.Numero("TAXA_ISSQN") : q.Numero("TAXA_ICMS");
                r.VL_UNIT = q.Numero("VALOR_VENDA");
                // A change to the unit's row invalidates the products that use it as well.
                // CAMPOEXP2 at 1 makes the record valid whatever the marks say.
                r.RegistroValido = (!q.Marcado("HASH_INCREMENTO") && !q.Marcado("HASH_UNIDADE")) || q.Inteiro("CAMPOEXP2") == 1;
            }
        }
        TRegistroE2List& E2 = PAF().PAF_E().RegistroE2;
        E2.Clear();
        QVariantList Valores;
        TConsulta q(Local(), SqlProdutos(FTodosProdutos, Valores), Valores);
        while (q.Proxima()) {
            TRegistroE2& r = E2.New();
            r.COD_MERC = q.Texto("GTIN").left(20);
            r.DESC_MERC = q.Texto("NOME").left(50);
            r.UN_MED = q.Texto("NOME_UNIDADE").left(3);
            r.QTDE_EST = q.Numero("QTD_ESTOQUE");
            // Same rule as in P2, but with a column of its own, so a product can be valid in one
            // list and not in the other.
            r.RegistroValido = (!q.Marcado("HASH_INCREMENTO") && !q.Marcado("HASH_UNIDADE")) || q.Inteiro("CAMPOEXE2") == 1;
        }
    }

    void RegistroE3()
    {
        TRegistroE3& E3 = PAF().PAF_E().RegistroE3;
        E3 = TRegistroE3();
        TConsulta q(Local(), QStringLiteral(
                                 "select C.SERIE_ECF, C.DATA_ATUALIZACAO_ESTOQUE, C.HORA_AT, C.INCREMENT, I.MFD, I.TIPO, I.MARCA, "
                                 "I.MODELO, I.HASH_INCREMENTO from ECF_CONFIGURACAO C "
                                 "left join ECF_IMPRESSORA I on I.ID = C.ID_IMPRESSORA_DOCUMENTO_DIA order by C.ID"));
        // Without a configuration row E3 stays as reset above. A configuration without a matching
        // printer still gives its serial and stock date, because of the left join.
        if (!q.Proxima())
            return;
        E3.NUM_FAB = q.Texto("SERIE_ECF");
        E3.MF_ADICIONAL = q.Texto("MFD");
        E3.TIPO_ECF = q.Texto("TIPO");
        E3.MARCA_ECF = q.Texto("MARCA");
        E3.MODELO_ECF = q.Texto("MODELO");
        E3.DT_EST = q.DataHora("DATA_ATUALIZACAO_ESTOQUE", "HORA_AT");
        // The configuration's increment has no trigger: the program's own writes (the stock
        // stamp, the last deletion) leave it at -1, so only a count above 0 marks it.
        E3.RegistroValido = !q.Marcado("HASH_INCREMENTO") && q.Inteiro("INCREMENT") <= 0;
        // An E3 of 1 in the R01 row of this serial has the last word, so it must be read after the
        // marks have been weighed.
        TConsulta r01(Local(), QStringLiteral("SELECT E3 FROM R01 WHERE SERIE_ECF = ") + ConsultaBanco::TextoLivre(), {E3.NUM_FAB});
        if (r01.Proxima() && r01.Inteiro("E3") == 1)
            E3.RegistroValido = true;
    }

    void RegistrosD()
    {
        TRegistroD2List& D2 = PAF().PAF_D().RegistroD2;
        D2.Clear();
        QVariantList Valores;
        // The quotes (DAV) live in the back office database. The period is a range here even in
        // the Redução Z copy.
        TConsulta q(Balcao(),
                    QStringLiteral("select * from DAV_CABECALHO where ") + Periodo(QStringLiteral("DATA_EMISSAO"), false, Valores) +
                        QStringLiteral(" order by NUMERO_DAV, ID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroD2& r = D2.New();
            // Number and date of the header are kept so that its items can be compared with them.
            const QString Numero = q.Texto("NUMERO_DAV");
            const QDate Emissao = q.Valor("DATA_EMISSAO").toDate();
            // As the back office wrote it, as the coupon and the DAV printed it ("123" and
            // "0000000123" are two DAVs).
            r.NUM_DAV = Numero.trimmed();
            r.DT_DAV = q.Data("DATA_EMISSAO");
            r.TIT_DAV = q.Texto("TIT_DAV");
            r.VLT_DAV = q.Numero("VALOR");
            r.COO_DFV = q.Texto("COO");
            r.NUMERO_ECF = q.Texto("NUMERO_ECF");
            r.NOME_CLIENTE = q.Texto("NOME_DESTINATARIO");
            r.CPF_CNPJ = q.Texto("CPF_CNPJ_DESTINATARIO");
            r.RegistroValido = !q.Marcado("HASH_INCREMENTO");

            // Items are read with one query for each header and go into the list inside that
            // header's record.
            TConsulta i(Balcao(), QStringLiteral("select * from DAV_DETALHE where ID_DAV_CABECALHO = ? order by ITEM, ID"),
                        {q.Valor("ID")});
            while (i.Proxima()) {
                TRegistroD3& d = r.RegistroD3.New();
                d.DT_INCLUSAO = i.Data("DATA_EMISSAO");
                d.NUM_ITEM = i.Inteiro("ITEM");
                d.COD_ITEM = i.Texto("GTIN_PRODUTO");
                // The cancellation is told by IND_CANC, so the words are taken out of the
                // description.
                d.DESC_ITEM = i.Texto("NOME_PRODUTO").remove(QStringLiteral("- CANCELADO"), Qt::CaseInsensitive);
                d.QTDE_ITEM = i.Numero("QUANTIDADE");
                d.UNI_ITEM = i.Texto("UNIDADE_PRODUTO");
                d.VL_UNIT = i.Numero("VALOR_UNITARIO");
                d.VL_TOTAL = i.Numero("VALOR_TOTAL");
                d.SIT_TRIB = i.Texto("SIT_TRIB");
                d.ALIQ = i.Numero("ALIQ");
                d.IND_CANC = i.Texto("CANCELADO");
                d.DEC_QTDE_ITEM = i.Inteiro("DEC_QTDE_ITEM");
                d.DEC_VL_UNIT = i.Inteiro("DEC_VL_UNIT");
                // An item is valid only if it also agrees with its header. An item dated a day
                // later than its DAV, or carrying another number, is invalid even with a clean
                // mark.
                d.RegistroValido = !i.Marcado("HASH_INCREMENTO") && i.Valor("DATA_EMISSAO").toDate() == Emissao &&
                                   i.Texto("NUMERO_DAV") == Numero;
            }

            // The change records are tied to the DAV by its number, not by ID, and run in order of
            // change. The stored text is compared, so "123" does not bring the changes of
            // "0000000123".
            TConsulta a(Balcao(), QStringLiteral("select * from D4 where NUM_DAV = ") + ConsultaBanco::TextoLivre() +
                                      QStringLiteral(" order by DT_ALT, HOTA_ALT, ID"),
                        {Numero});
            while (a.Proxima()) {
                TRegistroD4& d = r.RegistroD4.New();
                d.NUM_DAV = a.Texto("NUM_DAV");
                d.DT_ALT = a.DataHora("DT_ALT", "HOTA_ALT");
                d.COD_ITEM = a.Texto("COD_ITEM");
                d.DESC_ITEM = a.Texto("DESC_ITEM");
                d.QTDE_ITEM = a.Numero("QTDE_ITEM");
                d.UNI_ITEM = a.Texto("UNI_ITEM");
                d.VL_UNIT = a.Numero("VL_UNIT");
                d.VL_DESCTO = a.Numero("VL_DESCTO");
                d.VL_ACRES = a.Numero("VL_ACRES");
                d.VL_TOTAL = a.Numero("VL_TOTAL");
                d.SIT_TRIB = a.Texto("SIT_TRIB");
                d.ALIQ = a.Numero("ALIQ");
                d.IND_CANC = a.Texto("IND_CANC");
                d.DEC_QTDE_ITEM = a.Inteiro("DEC_QTDE_ITEM");
                d.DEC_VL_UNIT = a.Inteiro("DEC_VL_UNIT");
                d.TIP_ALT = a.Texto("TIP_ALT");
                // In this table the tamper mark is the INC column.
                d.RegistroValido = !a.Marcado("INC");
            }
        }
    }

    void RegistrosH2()
    {
        TRegistroH2List& H2 = PAF().PAF_H().RegistroH2;
        H2.Clear();
        QVariantList Valores;
        // The Redução Z copy takes the change given on the exact day; the other files take the
        // whole period.
        TConsulta q(Local(),
                    QStringLiteral("select * from REGISTROH2 where ") + Periodo(QStringLiteral("DATA_TROCO"), FRZ, Valores) +
                        QStringLiteral(" order by ID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroH2& r = H2.New();
            r.CNPJ_CRED_CARTAO = q.Texto("CNPJ_CRED_CARTAO");
            r.NUM_FAB = q.Texto("NUM_FAB");
            r.MF_ADICIONAL = q.Texto("MF_ADICIONAL");
            r.TIPO_ECF = q.Texto("TIPO_ECF");
            r.MARCA_ECF = q.Texto("MARCA_ECF");
            r.MODELO_ECF = q.Texto("MODELO_ECF");
            r.COO = q.Inteiro("COO");
            r.CCF = q.Inteiro("CCF");
            r.VLR_TROCO = q.Moeda("VALOR_TROCO");
            r.DT_TROCO = q.Data("DATA_TROCO");
            r.CPF = q.Texto("CPF");
            // An empty title is written as 0 without trying to read it as a number.
            r.Titulo = q.Texto("TITULO").isEmpty() ? 0 : q.Inteiro("TITULO");
            r.CNPJ = q.Texto("CNPJ_DOACAO");
            r.RegistroValido = !q.Marcado("HASH_INCREMENTO");
        }
    }

    void RegistrosS()
    {
        TRegistroS2List& S2 = PAF().PAF_S().RegistroS2;
        S2.Clear();
        QString CNPJEmpresa;
        {
            // The CNPJ is taken from row 1 alone, and it stays empty when that row is missing.
            TConsulta e(Local(), QStringLiteral("select CNPJ from ECF_EMPRESA where ID = 1"));
            if (e.Proxima())
                CNPJEmpresa = e.Texto("CNPJ");
        }
        QVariantList Valores;
        // Only accounts still open are listed, by opening date, and over the full period for both
        // kinds of file.
        TConsulta q(Local(),
                    QStringLiteral("select * from COMANDA_CABECALHO where ") + Periodo(QStringLiteral("DATA_ABERT"), false, Valores) +
                        QStringLiteral(" and STATUS = 'ABERTA' order by ID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroS2& r = S2.New();
            r.CNPJ = q.Texto("CNPJ");
            // DATA_ABERT serves only to filter; the moment of opening written to the file comes
            // from ABERTURA, which has the time too.
            r.DT_ABER = q.Valor("ABERTURA").toDateTime();
            const QString Status = q.Texto("STATUS");
            r.SITU = Status == QLatin1String("FECHADA") ? QStringLiteral("F") : Status == QLatin1String("ABERTA") ? QStringLiteral("A") : QString();
            r.VL_TOT = q.Moeda("TOTAL");
            r.COO_CM = q.Texto("COO");
            r.NUM_FAB_CM = q.Texto("NUM_FAB_RG");
            r.NUM_MESA = q.Texto("ID");
            r.COO = q.Texto("COO_CUPOM");
            r.NUM_FAB = q.Texto("NUM_FAB_C");
            // Validity here rests on the CNPJ in the account being the company's, not on a tamper
            // mark. The items take the same answer as their account.
            const bool Valido = r.CNPJ == CNPJEmpresa;
            r.RegistroValido = Valido;

            TConsulta i(Local(), QStringLiteral("select * from COMANDA_DETALHE where ID_COMANDA = ? order by ID"), {q.Valor("ID")});
            while (i.Proxima()) {
                TRegistroS3& s = r.RegistroS3.New();
                s.NUM_MESA = i.Texto("ID_COMANDA");
                s.COD_ITEM = i.Texto("GTIN");
                s.DESC_ITEM = i.Texto("PRODUTO");
                s.QTDE_ITEM = i.Numero("QTDE");
                s.UNI_ITEM = i.Texto("UNIDADE");
                s.VL_UNIT = i.Numero("VALOR");
                // The decimals are fixed for the items of accounts, three for quantity and two for
                // value, where the coupon items use the configured numbers.
                s.QTDE_DECIMAL = 3;
                s.VL_DECIMAL = 2;
                s.RegistroValido = Valido;
            }
        }
    }

    // ---- the printers' own registers

    void RegistrosR()
    {
        TRegistroR01List& R01 = PAF().PAF_R().RegistroR01;
        R01.Clear();
        const TAuxiliar Aux;
        // An inner join: a registration whose serial has no row in ECF_IMPRESSORA yields no R01.
        // The printer's tamper mark gets an alias so that it can be read beside the registration's
        // own.
        QString Sql = QStringLiteral(
            "select R.SERIE_ECF, R.CNPJ_EMPRESA, R.IE_EMPRESA, R.CNPJ_SH, R.INSCRICAO_ESTADUAL_SH, "
            "R.INSCRICAO_MUNICIPAL_SH, R.DENOMINACAO_SH, R.NOME_PAF_ECF, R.VERSAO_PAF_ECF, R.DATA_INICIAL, R.DATA_FINAL, "
            "R.VERSAO_ER, R.HASH_INCREMENTO, I.SERIE, I.MFD, I.TIPO, I.MARCA, I.MODELO, I.VERSAO, I.DATA_INSTALACAO_SB, "
            "I.HORA_INSTALACAO_SB, I.ECF_IMPRESSORA, I.HASH_INCREMENTO as HASH_IMPRESSORA "
            "from R01 R join ECF_IMPRESSORA I on I.SERIE = R.SERIE_ECF");
        QVariantList Valores;
        // Restricts the list to the till's printer; otherwise each registered printer gets its own
        // R01 with its documents below it.
        if (FSoAtual) {
            Sql += QStringLiteral(" where R.SERIE_ECF = ") + ConsultaBanco::TextoLivre();
            Valores << FSerieCaixa;
        }
        TConsulta q(Local(), Sql + QStringLiteral(" order by R.ID"), Valores);
        while (q.Proxima()) {
            TRegistroR01& r = R01.New();
            // The auxiliary file only fills gaps: a value in the database always wins over the one
            // in the file.
            r.NUM_FAB = OuEntao(q.Texto("SERIE"), Aux.Valor("NUM_FAB"));
            r.MF_ADICIONAL = q.Texto("MFD");
            r.TIPO_ECF = q.Texto("TIPO");
            r.MARCA_ECF = q.Texto("MARCA");
            r.MODELO_ECF = q.Texto("MODELO");
            r.VERSAO_SB = q.Texto("VERSAO");
            r.DT_INST_SB = q.Data("DATA_INSTALACAO_SB");
            // The hour field takes date and time together, built from two columns.
            r.HR_INST_SB = q.DataHora("DATA_INSTALACAO_SB", "HORA_INSTALACAO_SB");
            r.NUM_SEQ_ECF = q.Texto("ECF_IMPRESSORA").toInt();
            r.CNPJ = q.Texto("CNPJ_EMPRESA");
            r.IE = q.Texto("IE_EMPRESA");
            r.CNPJ_SH = OuEntao(q.Texto("CNPJ_SH"), Aux.Valor("CNPJ_SH"));
            r.IE_SH = OuEntao(q.Texto("INSCRICAO_ESTADUAL_SH"), Aux.Valor("IE_SH"));
            r.IM_SH = OuEntao(q.Texto("INSCRICAO_MUNICIPAL_SH"), Aux.Valor("IM_SH"));
            r.NOME_SH = OuEntao(q.Texto("DENOMINACAO_SH"), Aux.Valor("NOME_SH"));
            r.NOME_PAF = OuEntao(q.Texto("NOME_PAF_ECF"), Aux.Valor("NOME_PAF"));
            r.VER_PAF = OuEntao(q.Texto("VERSAO_PAF_ECF"), Aux.Valor("VER_PAF"));
            r.COD_MD5 = gMD5Programa;
            r.DT_INI = q.Data("DATA_INICIAL");
            r.DT_FIN = q.Data("DATA_FINAL");
            // The version goes without its dots, so "02.06" becomes "0206".
            r.ER_PAF_ECF = q.Texto("VERSAO_ER").remove(u'.');
            // A changed registration or a changed printer row is enough to invalidate the record.
            r.RegistroValido = !q.Marcado("HASH_INCREMENTO") && !q.Marcado("HASH_IMPRESSORA");
            // The documents are selected by the printer row's own serial, MFD and model, not by
            // the fields just filled, which may have come from the auxiliary file.
            Documentos(r, {q.Texto("SERIE"), q.Texto("MFD"), q.Texto("MODELO")});
        }
        // This counts the whole table, not the rows found above. It separates a till with no
        // registration at all, which is built from the auxiliary file, from one whose
        // registrations merely fail to name its printer, which is an error.
        TConsulta c(Local(), QStringLiteral("select count(*) as QTDE from R01"));
        if (c.Proxima() && c.Inteiro("QTDE") > 0) {
            ExigeR01DoCaixa(R01);
            return;
        }
        // No R01 row at all: the connected printer, from the auxiliary file.
        TRegistroR01& r = R01.New();
        r.NUM_FAB = OuEntao(FSerieAtual, Aux.Valor("NUM_FAB"));
        r.CNPJ = FCNPJ;
        r.CNPJ_SH = Aux.Valor("CNPJ_SH");
        r.IE_SH = Aux.Valor("IE_SH");
        r.IM_SH = Aux.Valor("IM_SH");
        r.NOME_SH = Aux.Valor("NOME_SH");
        r.NOME_PAF = Aux.Valor("NOME_PAF");
        r.VER_PAF = Aux.Valor("VER_PAF");
        r.COD_MD5 = gMD5Programa;
        // MFD and model stay empty unless the printer's row is found below. Documents that carry
        // those values then differ from them and are written as invalid.
        TImpressora Impressora{r.NUM_FAB, QString(), QString()};
        TConsulta i(Local(), QStringLiteral("select * from ECF_IMPRESSORA where SERIE = ") + ConsultaBanco::TextoLivre(),
                    {r.NUM_FAB});
        if (i.Proxima()) {
            r.MF_ADICIONAL = Impressora.MFD = i.Texto("MFD");
            r.TIPO_ECF = i.Texto("TIPO");
            r.MARCA_ECF = i.Texto("MARCA");
            r.MODELO_ECF = Impressora.Modelo = i.Texto("MODELO");
        }
        Documentos(r, Impressora);
    }

    // The till's printer among the printers the registrations name: a file without it
    // would leave out the till's own Z's, coupons and documents, and is not written.
    void ExigeR01DoCaixa(const TRegistroR01List& R01) const
    {
        // Both serials are trimmed before the comparison, so spaces at the ends cannot hide a
        // match; case still counts.
        for (int n = 0; n < R01.Count(); ++n)
            if (R01.Items(n).NUM_FAB.trimmed() == FSerieCaixa)
                return;
        throw Exception(QStringLiteral("Nenhum registro R01 identifica a impressora fiscal deste caixa (série %1): o "
                                       "arquivo de registros do PAF-ECF ficaria sem os registros dela (R01 a R07) e "
                                       "não foi gerado.")
                            .arg(FSerieCaixa.isEmpty() ? QStringLiteral("não informada") : FSerieCaixa));
    }

    // R02 to R07 of one printer.
    void Documentos(TRegistroR01& R01, const TImpressora& Impressora)
    {
        ReducoesZ(R01, Impressora);
        Cupons(R01, Impressora);
        OutrosDocumentos(R01, Impressora);
    }

    void ReducoesZ(TRegistroR01& R01, const TImpressora& Impressora)
    {
        // The serial goes in first because its mark stands before the dates in the text.
        QVariantList Valores{Impressora.Serie};
        TConsulta q(Local(),
                    QStringLiteral("select * from R02 where SERIE_ECF = ") + ConsultaBanco::TextoLivre() + QStringLiteral(" and ") +
                        Periodo(QStringLiteral("DATA_MOVIMENTO"), false, Valores) + QStringLiteral(" order by CRZ, ID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroR02& r = R01.RegistroR02.New();
            r.NUM_USU = q.Inteiro("ID_OPERADOR");
            r.CRZ = q.Inteiro("CRZ");
            r.COO = q.Inteiro("COO");
            r.CRO = q.Inteiro("CRO");
            r.DT_MOV = q.Data("DATA_MOVIMENTO");
            r.DT_EMI = q.Data("DATA_EMISSAO");
            r.HR_EMI = q.DataHora("DATA_EMISSAO", "HORA_EMISSAO");
            r.VL_VBD = q.Moeda("VENDA_BRUTA");
            r.PAR_ECF = q.Texto("PAR_ECF");
            // The serial is compared again although the query selected by it: a database may match
            // texts more loosely than Difere, for instance ignoring case.
            r.RegistroValido = !Difere(q, "SERIE_ECF", Impressora.Serie) && !Difere(q, "MFD", Impressora.MFD) &&
                               !q.Marcado("HASH_INCREMENTO");
            // A Z whose CRZ differs from its CRZ1 invalidates its totals, the R03 rows, and leaves
            // the R02 record's own validity alone.
            const bool CRZConfere = q.Inteiro("CRZ") == q.Inteiro("CRZ1");

            TConsulta t(Local(), QStringLiteral("select * from R03 where ID_R02 = ? order by ID"), {q.Valor("ID")});
            while (t.Proxima()) {
                TRegistroR03& p = r.RegistroR03.New();
                p.TOT_PARCIAL = t.Texto("TOTALIZADOR_PARCIAL");
                p.VL_ACUM = t.Moeda("VALOR_ACUMULADO");
                // Each total must agree with the printer and, where both are filled, with the
                // operator of its Z.
                p.RegistroValido = CRZConfere && !Difere(t, "SERIE_ECF", Impressora.Serie) && !Difere(t, "MFD", Impressora.MFD) &&
                                   !Difere(t, "MODELO", Impressora.Modelo) &&
                                   !DifereSePreenchido(t, "ID_OPERADOR", q.Valor("ID_OPERADOR")) && !t.Marcado("HASH_INCREMENTO");
            }
        }
    }

    void Cupons(TRegistroR01& R01, const TImpressora& Impressora)
    {
        QVariantList Valores{Impressora.Serie};
        // The view gives the coupon's amounts; the join with the sales table adds the printer's
        // identification and the kinds of discount and surcharge.
        TConsulta q(Local(),
                    QStringLiteral("select R.*, V.MFD, V.MODELO, V.TP_DESCTO, V.TP_ACRES from VIEW_R04 R "
                                   "join ECF_VENDA_CABECALHO V on V.ID = R.VCID where R.SERIE_ECF = ") +
                        ConsultaBanco::TextoLivre() + QStringLiteral(" and ") +
                        Periodo(QStringLiteral("R.DATA_VENDA"), false, Valores) + QStringLiteral(" order by R.COO, R.VCID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroR04& r = R01.RegistroR04.New();
            r.NUM_USU = q.Inteiro("ID_ECF_OPERADOR");
            r.NUM_CONT = q.Inteiro("CCF");
            r.COO = q.Inteiro("COO");
            r.DT_INI = q.Data("DATA_VENDA");
            r.SUB_DOCTO = q.Moeda("VALOR_VENDA");
            r.SUB_DESCTO = q.Moeda("DESCONTO");
            r.SUB_ACRES = q.Moeda("ACRESCIMO");
            r.VL_TOT = q.Moeda("VALOR_FINAL");
            r.CANC = q.Texto("CUPOM_CANCELADO");
            r.VL_CA = Currency();
            // The kind of discount or surcharge is filled only when there is an amount; otherwise
            // these fields keep their defaults.
            if (r.SUB_DESCTO != Currency()) {
                r.TP_DESCTO = q.Texto("TP_DESCTO");
                r.ORDEM_DA = QStringLiteral("D");
            }
            if (r.SUB_ACRES != Currency()) {
                r.TP_ACRES = q.Texto("TP_ACRES");
                r.ORDEM_DA = QStringLiteral("A");
            }
            r.NOME_CLI = q.Texto("NOME_CLIENTE");
            r.CNPJ_CPF = q.Texto("CPF_CNPJ_CLIENTE");
            r.RegistroValido = !Difere(q, "SERIE_ECF", Impressora.Serie) && !Difere(q, "MFD", Impressora.MFD) &&
                               !Difere(q, "MODELO", Impressora.Modelo) && !q.Marcado("HASH_INCREMENTO");
            // The operator of items and payments is not compared with the coupon's: the
            // program writes the logged operator there (3 for an item when none is), not
            // the movement's.

            TConsulta i(Local(),
                        QStringLiteral("select R.*, D.MFD, D.MODELO, D.ID_OPERADOR, D.B07DESC, D.B07SIGLA_UNIDADE, D.B07IAT, "
                                       "D.B07IPPT, D.B07TOTALIZADOR from VIEW_R05_N R join ECF_VENDA_DETALHE D on D.ID = R.VID "
                                       "where R.VCID = ? order by R.ITEM, R.VID"),
                        {q.Valor("VCID")});
            while (i.Proxima()) {
                TRegistroR05& d = r.RegistroR05.New();
                d.NUM_ITEM = i.Inteiro("ITEM");
                d.COD_ITEM = i.Texto("GTIN");
                // The description kept with the sale is preferred to the one in the product
                // record, so a product renamed later does not change an old coupon. Unit, IAT,
                // IPPT and totaliser follow the same preference.
                d.DESC_ITEM = OuEntao(i.Texto("B07DESC"), i.Texto("DESCRICAO_PDV"));
                d.QTDE_ITEM = i.Numero("QUANTIDADE");
                d.UN_MED = OuEntao(i.Texto("B07SIGLA_UNIDADE"), i.Texto("SIGLA_UNIDADE"));
                d.VL_UNIT = i.Numero("VALOR_UNITARIO");
                d.DESCTO_ITEM = i.Moeda("DESCONTO");
                d.ACRES_ITEM = i.Moeda("ACRESCIMO");
                d.VL_TOT_ITEM = i.Moeda("TOTAL_ITEM");
                d.COD_TOT_PARC = TotalizadorDaReducao(OuEntao(i.Texto("B07TOTALIZADOR"), i.Texto("TOTALP")));
                d.IND_CANC = i.Texto("CANCELADO");
                d.IAT = OuEntao(i.Texto("B07IAT"), i.Texto("IAT"));
                d.IPPT = OuEntao(i.Texto("B07IPPT"), i.Texto("IPPT"));
                d.QTDE_DECIMAL = Biblioteca::gDecimaisQuantidade;
                d.VL_DECIMAL = Biblioteca::gDecimaisValor;
                d.RegistroValido = !Difere(i, "SERIE_ECF", Impressora.Serie) && !Difere(i, "MFD", Impressora.MFD) &&
                                   !Difere(i, "MODELO", Impressora.Modelo) && !i.Marcado("HASH_INCREMENTO");
            }

            // The left join keeps a payment whose type is no longer registered; its description is
            // then empty.
            TConsulta p(Local(),
                        QStringLiteral("select T.*, P.DESCRICAO from ECF_TOTAL_TIPO_PGTO T "
                                       "left join ECF_TIPO_PAGAMENTO P on P.ID = T.ID_ECF_TIPO_PAGAMENTO "
                                       "where T.ID_ECF_VENDA_CABECALHO = ? order by T.ID"),
                        {q.Valor("VCID")});
            while (p.Proxima()) {
                TRegistroR07& g = r.RegistroR07.New();
                g.CCF = p.Inteiro("CCF");
                g.MP = p.Texto("DESCRICAO");
                g.COO = p.Inteiro("COO");
                g.GNF = 0;
                g.VL_PAGTO = p.Moeda("VALOR");
                g.IND_EST = p.Texto("ESTORNO");
                // Any mark other than empty or N counts as a reversal of the whole payment: 50.00
                // marked S gives a reversed amount of 50.00, and marked N gives 0.
                g.VL_EST = !g.IND_EST.isEmpty() && g.IND_EST != QLatin1String("N") ? g.VL_PAGTO : Currency();
                g.RegistroValido = !Difere(p, "SERIE_ECF", Impressora.Serie) && !Difere(p, "MF_ADICIONAL", Impressora.MFD) &&
                                   !Difere(p, "MODELO_ECF", Impressora.Modelo) && !p.Marcado("HASH_INCREMENTO");
            }
            // Must come after the payments loop, since it depends on their count: a cancelled
            // coupon without payments is shown with subtotal and total at 0, while one that had
            // payments keeps its amounts.
            if (r.CANC == QLatin1String("S") && r.RegistroR07.Count() == 0) {
                r.SUB_DOCTO = Currency();
                r.VL_TOT = Currency();
            }
        }
    }

    void OutrosDocumentos(TRegistroR01& R01, const TImpressora& Impressora)
    {
        QVariantList Valores;
        // Built in a statement of its own so that the two dates enter Valores before the serial.
        // The period stands first in this query, unlike the ones for Z's and coupons.
        const QString Periodo_ = Periodo(QStringLiteral("DATA_EMISSAO"), false, Valores);
        Valores << Impressora.Serie;
        TConsulta q(Local(),
                    QStringLiteral("select * from R06 where ") + Periodo_ + QStringLiteral(" and SERIE_ECF = ") +
                        ConsultaBanco::TextoLivre() + QStringLiteral(" order by COO, ID"),
                    Valores);
        while (q.Proxima()) {
            TRegistroR06& r = R01.RegistroR06.New();
            r.NUM_USU = q.Inteiro("ID_OPERADOR");
            r.COO = q.Inteiro("COO");
            r.GNF = q.Inteiro("GNF");
            r.GRG = q.Inteiro("GRG");
            r.CDC = q.Inteiro("CDC");
            r.DENOM = q.Texto("DENOMINACAO");
            r.DT_FIN = q.Data("DATA_EMISSAO");
            r.HR_FIN = q.DataHora("DATA_EMISSAO", "HORA_EMISSAO");
            // R06 names these columns MF_ADICIONAL and MODELO_ECF, where R02 and R03 have MFD and
            // MODELO.
            r.RegistroValido = !Difere(q, "SERIE_ECF", Impressora.Serie) && !Difere(q, "MF_ADICIONAL", Impressora.MFD) &&
                               !Difere(q, "MODELO_ECF", Impressora.Modelo) && !q.Marcado("HASH_INCREMENTO");
        }
    }

    // FRZ must stay declared before FSoAtual: members are initialised in order of declaration, and
    // FSoAtual is computed from FRZ.
    const bool FRZ;
    const bool FSoAtual;
    const bool FTodosProdutos;
    const QDate FInicio;
    const QDate FFim;
    // Stays empty when all products were asked for; SqlProdutos does not read it then.
    QVariantList FProdutos;
    // FSerieAtual is empty without a connected printer, while FSerieCaixa falls back on the
    // configured one. The second selects and demands R01 rows; the first serves only when R01 is
    // empty.
    QString FSerieAtual;
    QString FSerieCaixa;
    QString FCNPJ;
};

// The CODIGO of the connected printer's row as an integer text; "0" when it cannot be read.
QString CodigoImpressora()
{
    // The code is only a part of a file name, so a database error gives "0" instead of stopping
    // the file. Passing through an integer also drops leading zeros: "007" becomes "7".
    try {
        TConsulta q(FDataModule->Conexao(), QStringLiteral("select CODIGO from ECF_IMPRESSORA where ID = ?"), {gIdImpressora});
        bool Numero = false;
        const int Codigo = q.Proxima() ? q.Texto("CODIGO").toInt(&Numero) : 0;
        return QString::number(Numero ? Codigo : 0);
    } catch (const std::exception&) {
        return QStringLiteral("0");
    }
}

// The day file's name of the Redução Z of Data for the connected printer.
QString NomeDoDia(const QDate& Data)
{
    // GeraRegistrosPAF and ArquivoDoDiaReducaoZ both get the name here, so the file written and
    // the file looked for agree as long as the same printer is connected.
    const QString Serie = FDataModule->ECFNumSerie ? FDataModule->ECFNumSerie().trimmed() : QString();
    return UPAF::NomeArquivoReducaoZ(CodigoImpressora(), Serie, Data);
}

// The records of a registers file that belong to the day's documents (its payment means,
// DAVs, change records, its Z with its totals, coupons, items, other documents and
// payments), counted by kind. The other kinds (company, products, stock, open accounts)
// tell the state of the till when the file is written, not the day.
QMap<QByteArray, int> RegistrosDoDia(const QByteArray& Texto)
{
    // A kind left out of this list can shrink without protecting the old day file in
    // GravaArquivoDoDia.
    static const QList<QByteArray> Tipos{"A2", "D2", "D3", "D4", "H2", "R02", "R03", "R04", "R05", "R06", "R07"};
    QMap<QByteArray, int> Contagem;
    for (const QByteArray& Linha : Texto.split('\n')) {
        // Kinds that begin with R have three characters and the others two, so a line starting
        // with R02 counts as R02 and one starting with D2 as D2.
        const QByteArray Tipo = Linha.startsWith('R') ? Linha.left(3) : Linha.left(2);
        if (Tipos.contains(Tipo))
            ++Contagem[Tipo];
    }
    return Contagem;
}

// Writes the signed file Origem as the day file Destino, whole or not at all. A day file
// that exists is kept when the new one holds fewer records of some kind of the day's
// documents (a database put back from an older copy lost them): false then.
bool GravaArquivoDoDia(const QString& Origem, const QString& Destino)
{
    QFile Novo(Origem);
    if (!Novo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(Origem, Novo.errorString()));
    // Read completely before the destination is touched, so a source that cannot be opened leaves
    // the old day file as it was.
    const QByteArray Bytes = Novo.readAll();
    QFile Existente(Destino);
    if (Existente.exists()) {
        if (!Existente.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(Destino, Existente.errorString()));
        const QMap<QByteArray, int> Antes = RegistrosDoDia(Existente.readAll());
        const QMap<QByteArray, int> Depois = RegistrosDoDia(Bytes);
        // The kinds of the old file lead the comparison. With 12 R04 records before and 11 now the
        // old file stays; equal or larger counts, or kinds that appear only in the new one, let it
        // be replaced. Only counts are compared, not contents.
        for (auto i = Antes.cbegin(); i != Antes.cend(); ++i)
            if (Depois.value(i.key()) < i.value()) {
                qCWarning(lcArquivoRegistros).noquote()
                    << "arquivo do dia mantido:" << Destino << "tem" << i.value() << "registros" << i.key()
                    << "e o novo" << Depois.value(i.key());
                return false;
            }
    }
    GravaArquivoInteiro(Destino, Bytes);
    return true;
}

}  // namespace

namespace UPAF {

// The product ids of a list such as "'12','15','31'": each part a whole number, in single
// quotes or not; anything else raises before any statement runs.
QVariantList IdsDosProdutos(const QString& Produtos)
{
    // Nine digits at most, so the largest value, 999999999, fits in an int and the conversion
    // below cannot overflow. Quotes must come in pairs: '12 alone does not match.
    static const QRegularExpression Parte(QStringLiteral("^(?:'([0-9]{1,9})'|([0-9]{1,9}))$"));
    QVariantList Ids;
    // Empty parts are kept by split, so "12,,15", a trailing comma or an empty text all raise.
    for (const QString& p : Produtos.split(u',')) {
        const QRegularExpressionMatch m = Parte.match(p.trimmed());
        if (!m.hasMatch())
            throw EConvertError(QStringLiteral("Lista de produtos inválida: %1").arg(Produtos));
        // The first group holds a quoted number and the second a bare one; only one of them is
        // filled.
        Ids << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
    }
    return Ids;
}

// The name joins the printer's code, its serial brought to 14 characters with zeros, and the date
// with the day first. Day files are found again by this name, so a change here would make the
// existing ones unreachable.
QString NomeArquivoReducaoZ(const QString& Codigo, const QString& Serie, const QDate& Data)
{
    return Codigo + MontaTexto(Serie, 14, u'0') + Data.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

// Fills the component, saves RegistrosPAF.txt and signs it. For the Redução Z it also copies the
// signed file under the day's name, beside the program and in the REDUCAOZ folder. The result is
// false only when an existing day file beside the program was kept; other failures raise.
bool GeraRegistrosPAF(const QString& DataInicial, const QString& DataFinal, const QString& Produtos,
                      const QString& SoImpressoraAtual, const QString& Tipo, bool AnunciaGravado)
{
    if (Tipo == QLatin1String("RZ")) {
        // The Z's copy carries the day's payment means as they stand now (the table is
        // otherwise rebuilt only when the registers screen opens), with the table's own
        // row count taken again; the other tables' counts keep what they tell. A failure
        // leaves the table as it was.
        try {
            // Must run before the generator reads M_PAGAMENTOS for the A2 records.
            ReconstroiMeiosPagamento();
            QSqlQuery q(FDataModule->Conexao());
            ConsultaBanco::Executa(
                q, QStringLiteral("update VERIFICACAO set QTDE = (select count(*) from M_PAGAMENTOS) where TIPO = 'A2'"));
        } catch (const std::exception& e) {
            qCWarning(lcArquivoRegistros) << "meios de pagamento não atualizados:" << e.what();
        }
    }
    TGeradorRegistros Gerador(DataInicial, DataFinal, Produtos, SoImpressoraAtual, Tipo);
    Gerador.Preenche();

    const QString Arquivo = QStringLiteral("RegistrosPAF.txt");
    const QString Nome = PAF().Path() + Arquivo;
    PAF().SaveToFile_RegistrosPAF(Arquivo);
    // An unsigned file must not stay behind looking like a finished one, so any failure to sign
    // removes it before the error goes on.
    try {
        TEAD_Class::SingEAD(Nome);
    } catch (...) {
        QFile::remove(Nome);
        throw;
    }
    // Files other than the Redução Z copy end here, without a day file.
    if (Tipo != QLatin1String("RZ")) {
        Dialogs::Informacao(MensagemArquivo(Arquivo));
        return true;
    }
    // The day comes from DataInicial alone; DataFinal has no part in the name.
    const QString Dia = NomeDoDia(StrToDate(DataInicial));
    const bool Gravado = GravaArquivoDoDia(Nome, PastaPrograma() + Dia);
    // AnunciaGravado silences only the message of success. A file that was kept is announced in
    // any case, since the user must know that the new data did not replace it.
    if (!Gravado || AnunciaGravado)
        Dialogs::Informacao(Gravado ? MensagemArquivo(Dia) : MensagemArquivoMantido(Dia));
    const QString Pasta = PastaPrograma() + QStringLiteral("REDUCAOZ");
    CriaPasta(Pasta);
    // The second copy follows the same rule against its own older file. Its outcome is not
    // reported: the value returned speaks only of the copy beside the program.
    GravaArquivoDoDia(Nome, Pasta + u'/' + Dia);
    return Gravado;
}

// Gives only the path, without checking that the file exists. It depends on the connected
// printer's serial, as the name does when the file is written.
QString ArquivoDoDiaReducaoZ(const QDate& Data) { return PastaPrograma() + NomeDoDia(Data); }

QString MensagemArquivoMantido(const QString& Arquivo)
{
    return QStringLiteral("Arquivo mantido em: ") + PastaPrograma() + Arquivo +
           QStringLiteral("\rEle tem registros do dia que o banco de dados não tem mais e não foi substituído.");
}

}  // namespace UPAF
