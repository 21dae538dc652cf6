/*
 * Runs the program's small database statements and system chores behind plain functions. Local and
 * Balcao pick the connection and refuse to go on without the data module; apart from the script
 * runner and the product-ID check, statements then pass through Executa, which turns a driver
 * error into an Exception by way of Falha. The product import is the one place where both
 * connections meet: it reads and converts the back-office row first, then replaces the local row
 * inside a transaction. The system half reads /proc to find processes and writes launchers and
 * small files. Shared state is limited to the data module, PermissaoConcedida and
 * gDestinoCortaPapel.
 */
#include "BibliotecaBanco.h"

#include "ArquivoSeguro.h"
#include "BancoDados.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "RegistroCarga.h"
#include "UDataModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QSysInfo>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace Biblioteca {

QString gDestinoCortaPapel;

namespace {

QSqlDatabase Local()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    return FDataModule->Conexao();
}

// Tests the data module before asking ConsultaBanco for the connection, so both accessors fail
// with the same message when it does not exist.
QSqlDatabase Balcao()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    return ConsultaBanco::Balcao();
}

[[noreturn]] void Falha(const QSqlQuery& Q)
{
    // The driver may leave no text, for instance when the connection was never opened; the fixed
    // message then keeps the exception from being empty.
    const QString erro = Q.lastError().text();
    throw Exception(erro.isEmpty() ? QStringLiteral("Banco de dados não conectado.") : erro);
}

// Prepares Sql, binds Valores in order and runs it; raises on any failure.
void Executa(QSqlQuery& Q, const QString& Sql, const QVariantList& Valores = {})
{
    // Placeholders are positional: Valores must hold one entry for each "?" in the order they
    // stand in Sql.
    if (!Q.prepare(Sql))
        Falha(Q);
    for (const QVariant& v : Valores)
        Q.addBindValue(v);
    // The Firebird driver answers true when the statement ran but its commit failed.
    if (!Q.exec() || Q.lastError().isValid())
        Falha(Q);
}

// A decimal column read with HighPrecision as its exact text; "0" when null.
QString TextoDecimal(const QVariant& Valor)
{
    // Null and blank both end up as an empty text here, so one test covers them and the callers
    // get something that can be converted.
    const QString t = Valor.isNull() ? QString() : Valor.toString().trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

Currency ValorMonetario(const QVariant& Valor) { return ConsultaBanco::Moeda(Valor); }

double Numero(const QVariant& Valor) { return StrToFloat(TextoDecimal(Valor)); }

const TFormatSettings& FormatoPonto()
{
    // Built once, at the first call. The point as decimal mark and the absent thousands separator
    // keep the number texts inside the product hash independent of the Brazilian display format.
    static const TFormatSettings formato = [] {
        TFormatSettings f;
        f.DecimalSeparator = u'.';
        f.ThousandSeparator = QChar();
        return f;
    }();
    return formato;
}

// ID_UNIDADE_PRODUTO of a back-office unit text.
int UnidadeProduto(const QString& Unidade)
{
    // The comparison is exact, so callers trim first, and lower-case "kg" would not match. KG and
    // LT share id 1, which ImportaProdutoRetaguarda later tests to fill CODIGO_BALANCA; an unknown
    // unit counts as UN (2).
    static const struct {
        const char* Nome;
        int Id;
    } unidades[] = {{"UN", 2}, {"KG", 1}, {"LT", 1}, {"MT", 3}, {"PC", 6}, {"CX", 7}};
    for (const auto& u : unidades)
        if (Unidade == QLatin1String(u.Nome))
            return u.Id;
    return 2;
}

// TAXA_ICMS and ECF_ICMS_ST of a back-office TECF code.
void AliquotaICMS(const QString& TECF, int& Taxa, QString& Codigo)
{
    static const struct {
        const char* TECF;
        int Taxa;
        const char* Codigo;
    } aliquotas[] = {{"01", 7, "07"},  {"02", 12, "12"}, {"03", 18, "18"}, {"04", 25, "25"},
                     {"05", 30, "30"}, {"FF", 0, "FF"},  {"II", 0, "II"},  {"NN", 0, "NN"}};
    // A match sets both outputs and returns at once: "03" gives 18 and "18". The letter codes
    // carry rate 0 and pass through as their own text.
    for (const auto& a : aliquotas)
        if (TECF == QLatin1String(a.TECF)) {
            Taxa = a.Taxa;
            Codigo = QLatin1String(a.Codigo);
            return;
        }
    // An unknown or empty code is stored like "FF", so both outputs are set on every path.
    Taxa = 0;
    Codigo = QStringLiteral("FF");
}

QVariant PrimeiroValor(TSqlConstante Sql, const QVariantList& Valores)
{
    QSqlQuery q(Local());
    q.setForwardOnly(true);
    Executa(q, QString::fromUtf8(Sql.Texto()), Valores);
    // Without a row the result is an invalid QVariant, whose isNull() is true like that of a null
    // column; the three one-value queries therefore need a single test for both cases.
    return q.next() ? q.value(0) : QVariant();
}

// The executable of a process (its /proc entry); empty when it cannot be read.
QString ExecutavelDoProcesso(const QString& Pid)
{
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/") + Pid + QStringLiteral("/exe"));
    char caminho[4096];
    // readlink writes no terminating zero, so the text is built from the returned length n. It
    // fails for processes whose link this user may not read; those come back empty and the callers
    // skip them.
    const ssize_t n = ::readlink(link.constData(), caminho, sizeof caminho - 1);
    if (n <= 0)
        return QString();
    QString texto = QFile::decodeName(QByteArray(caminho, int(n)));
    // Linux adds this mark, 10 characters long, when the program file was removed or replaced
    // while running. Cutting it lets a process started before an update still match by name.
    if (texto.endsWith(QLatin1String(" (deleted)")))
        texto.chop(10);
    return texto;
}

// Ids of the running processes.
QStringList Processos()
{
    QStringList ids;
    // /proc also holds directories that are not processes; the names that convert to an unsigned
    // number are the process ids.
    for (const QString& nome : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        nome.toUInt(&numero);
        if (numero)
            ids << nome;
    }
    return ids;
}

bool MesmoNome(const QString& A, const QString& B) { return A.toUpper() == B.toUpper(); }

// A string value of a desktop entry: backslash and control characters escaped.
QString ValorDesktop(const QString& Texto)
{
    QString r;
    // Works character by character, so a backslash added for one escape is not escaped again.
    for (const QChar c : Texto) {
        if (c == u'\\')
            r += QStringLiteral("\\\\");
        else if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c == u'\r')
            r += QStringLiteral("\\r");
        else if (c == u'\t')
            r += QStringLiteral("\\t");
        else
            r += c;
    }
    return r;
}

// The program of an Exec key: quoted when it holds a reserved character, '%' doubled.
QString ProgramaExec(const QString& Alvo)
{
    // Blanks, quotes and shell characters force the whole program path into double quotes. An
    // empty path is quoted too, so that it still stands as an argument.
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool aspas = Alvo.isEmpty();
    for (const QChar c : Alvo)
        aspas = aspas || reservados.contains(c);
    QString r;
    for (const QChar c : Alvo) {
        // Inside the quotes these four characters still keep their meaning and need a backslash.
        if (aspas && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            r += u'\\';
        r += c;
    }
    // A single '%' starts a field code in an Exec key, so it is doubled whether or not the path is
    // quoted: /opt/a b/x%1 becomes "/opt/a b/x%%1" with its quotes.
    r.replace(u'%', QStringLiteral("%%"));
    return aspas ? u'"' + r + u'"' : r;
}

}  // namespace

// --- Restaurant tables and permissions ---

Currency TotalAntecipadoMesa(int Mesa)
{
    QSqlQuery q(Balcao());
    // Must be set before the statement runs, so that the sum arrives as decimal text and not as a
    // rounded double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("SELECT SUM(VALOR) FROM TBANTECIPADO WHERE MESA = ? AND STATUS = ?"),
            {Mesa, QStringLiteral("A")});
    // SUM without GROUP BY returns one row even when no payment matches, with a null value; that
    // case goes through ValorMonetario, not through the Currency() branch.
    return q.next() ? ValorMonetario(q.value(0)) : Currency();
}

void AtualizaComandaMesa(int Mesa, const QString& Taxa, const QString& TaxaCouvert, int Dividir, Currency Desconto,
                         int NumCouvert)
{
    QSqlQuery q(Balcao());
    // The values follow the placeholders, not the parameters of this function: the five SET
    // columns first, then the table and status of the WHERE.
    Executa(q,
            QStringLiteral("UPDATE TBCOMANDA_DETALHE SET DIVIDIR = ?, DESC1 = ?, TAXA = ?, NUMCOUVERT = ?, TAXACOUVERT = ? "
                           "WHERE MESA = ? AND STATUS = ?"),
            {Dividir, Desconto.ToString(), Taxa, NumCouvert, TaxaCouvert, Mesa, QStringLiteral("A")});
}

void GravaAdicionalItem(const QString& Sufixo, const QString& Tipo, const QString& Codigo, Currency Valor, int IdItem,
                        const QString& CodSabor)
{
    // A table name cannot be bound as a parameter, so Sufixo is joined into the SQL and must first
    // prove to be plain digits '0' to '9'.
    bool digitos = !Sufixo.isEmpty();
    for (const QChar c : Sufixo)
        digitos = digitos && c >= u'0' && c <= u'9';
    if (!digitos)
        throw Exception(QStringLiteral("Tabela de adicionais inválida: \"%1\"").arg(Sufixo));
    // Suffix "1" names the table without a number: "1" gives TBADICIONAIS, "2" gives
    // TBADICIONAIS2.
    const QString tabela = QStringLiteral("TBADICIONAIS") + (Sufixo == QLatin1String("1") ? QString() : Sufixo);
    QSqlQuery q(Balcao());
    Executa(q, QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (TIPO, CODIGO, VALOR, IDITEM, CODSABOR) VALUES (?, ?, ?, ?, ?)"),
            {Tipo, Codigo, Valor.ToString(), IdItem, CodSabor});
}

bool VerificaPermissao(int IdUsuario, const QString& Coluna)
{
    // A column name cannot be bound either. It must have the CK-and-digits shape and also exist in
    // TBPERMISSOES before it is joined into the SELECT.
    bool valida = Coluna.size() > 2 && Coluna.startsWith(QLatin1String("CK"));
    for (qsizetype i = 2; valida && i < Coluna.size(); ++i)
        valida = Coluna[i] >= u'0' && Coluna[i] <= u'9';
    const QSqlDatabase db = Balcao();
    if (!valida || db.record(QStringLiteral("TBPERMISSOES")).indexOf(Coluna) < 0)
        throw Exception(QStringLiteral("Campo '%1' não encontrado").arg(Coluna));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Executa(q, QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM TBPERMISSOES WHERE IDUSUARIO = ?"), {IdUsuario});
    // A user without a row stores false here. When a check or the statement raises, this line is
    // not reached and PermissaoConcedida keeps its earlier value.
    PermissaoConcedida = q.next() && q.value(0).toString() == QLatin1String("S");
    return PermissaoConcedida;
}

// --- Products ---

TAliquotasIBPT ConsultaAliquotasIBPT(const QString& NCM, QSqlDatabase Db)
{
    // A default-constructed QSqlDatabase is invalid, which is how the missing argument selects the
    // back-office connection.
    QSqlQuery q(Db.isValid() ? Db : Balcao());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("SELECT ALIQNAC, ESTADUAL FROM TBIBPTAX WHERE CODIGO = ?"), {NCM});
    TAliquotasIBPT r;
    if (q.next()) {
        r.Nacional = Numero(q.value(0));
        r.Estadual = Numero(q.value(1));
    }
    return r;
}

QString HashProduto(const QString& GTIN, const QString& Descricao, double QtdeEstoque, const QString& PafProdutoST,
                    double AliquotaICMS, double ValorVenda)
{
    const TFormatSettings& f = FormatoPonto();
    // The order and the number format are part of the digest: GTIN 789, "CAFE", stock 12.5, "T",
    // rate 18 and price 9.9 are hashed as "789CAFE12.5T189.9". Changing either makes new hashes
    // disagree with the stored ones.
    return HashMd5Texto(GTIN + Descricao + FloatToStr(QtdeEstoque, f) + PafProdutoST + FloatToStr(AliquotaICMS, f) +
                        FloatToStr(ValorVenda, f));
}

void ImportaProdutoRetaguarda(const QString& Codigo)
{
    QSqlQuery p(Balcao());
    p.setForwardOnly(true);
    p.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(p,
            QStringLiteral("SELECT ID, CODIGO, CODLOJA, DESCRICAO, UNIDADE, VENDA, ESTOQUE, MINIMO, MAXIMO, CLASSIFICACAO, "
                           "CSTPIS, PIS, COFINS, CST, TECF, CFOPV, ACIMA, PROMOCAO, PROMO, APARTIR, ATE, PRAZO "
                           "FROM TBPRODUTO WHERE CODIGO = ?"),
            {Codigo});
    if (!p.next())
        return;
    // Texts are never null: an empty text is stored as one on both engines.
    auto texto = [&p](int i) { return p.value(i).isNull() ? QStringLiteral("") : p.value(i).toString(); };

    // Every value first: a conversion error leaves the local table untouched.
    const int id = p.value(0).toInt();
    const QString codigo = texto(1);
    const QString descricao = texto(3);
    const int unidade = UnidadeProduto(texto(4).trimmed());
    const QString venda = TextoDecimal(p.value(5));
    const QString estoque = TextoDecimal(p.value(6));
    const QString classificacao = texto(9);
    int taxaIcms = 0;
    QString ecfIcms;
    AliquotaICMS(texto(14).trimmed(), taxaIcms, ecfIcms);
    // An empty CFOPV is padded to "0000" and gives 0; a longer text is cut to its first four
    // characters. Other text that is not a number raises here, before the local database is
    // touched.
    const int cfop = StrToInt(PreencheZeros(texto(15), 4).left(4));
    // Filled for unit 1 (KG and LT) alone, from the first eight characters of the code; a code
    // that is not a number gives 0 instead of an error.
    const int codigoBalanca = unidade == 1 ? StrToIntDef(codigo.left(8), 0) : 0;
    const TAliquotasIBPT ibpt = ConsultaAliquotasIBPT(classificacao);
    // The two rates are percentages, hence the division: a price of 10.00 with rates 4.2 and 18
    // gives 10.00 x 22.2 / 100 = 2.22.
    const Currency imposto = Currency::FromString(venda) * (ibpt.Nacional + ibpt.Estadual) / qint64(100);
    // The texts are cut to their column widths before hashing, so the hash is computed from the
    // same GTIN and description that the row stores.
    const QString gtin = codigo.left(14);
    const QString descricaoLonga = descricao.left(150);
    const QString pafST = QStringLiteral("T");
    const QString hash = HashProduto(gtin, descricaoLonga, StrToFloat(estoque), pafST, taxaIcms, StrToFloat(venda));

    // One value per column of the INSERT below, in the same order. A column added there needs its
    // value at the same position here and one more placeholder.
    QVariantList valores = {
        id, unidade, gtin, texto(2).left(8), descricao.left(30), descricaoLonga, descricao.left(30), venda, estoque,
        QStringLiteral("0"), TextoDecimal(p.value(7)), TextoDecimal(p.value(8)), QStringLiteral("A"), QStringLiteral("T"),
        classificacao.left(8), texto(10).left(2), Hoje(), QStringLiteral("0"), QStringLiteral("0"), TextoDecimal(p.value(11)),
        TextoDecimal(p.value(12)), texto(13).left(3), QString(), QStringLiteral("0"), taxaIcms, ecfIcms, pafST,
        codigoBalanca, QString(), hash, -1, cfop, imposto.ToString(), p.value(16).toInt(), TextoDecimal(p.value(17)),
        texto(18), p.value(19), p.value(20), texto(21)};
    // Qt binds a null QString as SQL NULL. This turns the null texts in the list into empty,
    // non-null ones, so that they are stored as empty texts.
    for (QVariant& v : valores)
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QStringLiteral("");
    // Everything needed from the back-office row has been copied by now, so its cursor is released
    // before the local transaction starts.
    p.finish();

    QSqlDatabase db = Local();
    if (!db.transaction())
        throw Exception(db.lastError().text());
    try {
        QSqlQuery q(db);
        // The old row goes first so that the insert does not meet the same ID; both statements
        // share the transaction, so a failed insert brings the old row back.
        Executa(q, QStringLiteral("DELETE FROM PRODUTO WHERE ID = ?"), {id});
        Executa(q,
                QStringLiteral("INSERT INTO PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, "
                               "DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, "
                               "IAT, IPPT, NCM, TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, "
                               "CST, CSOSN, TOTALIZADOR_PARCIAL, TAXA_ICMS, ECF_ICMS_ST, PAF_P_ST, CODIGO_BALANCA, "
                               "HASH_TRIPA, HASH, HASH_INCREMENTO, CFOPV, IMPOSTO, ACIMA, PROMOCAO, PROMO, APARTIR, ATE, "
                               "PRAZO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valores);
        q.finish();
        // Throwing inside the try sends a failed commit through the same rollback as a failed
        // statement.
        if (!db.commit())
            throw Exception(db.lastError().text());
    } catch (...) {
        // Catches everything so that no transaction stays open on the shared local connection,
        // then passes the original error on.
        db.rollback();
        throw;
    }
}

Currency PrecoPromocao(const TPromocaoProduto& Produto, double Quantidade)
{
    // The dates count only when a start date exists and Prazo is "S"; otherwise the promotion has
    // no time limit.
    bool emVigor = !Produto.APartir.isValid() || Produto.Prazo != QLatin1String("S");
    if (!emVigor) {
        const QDate hoje = Hoje();
        // Both ends are included, and a missing end date means not in force. With 10 to 20 March,
        // Acima 3, promotion 8.00 and normal price 10.00, three units on 20 March cost 8.00 each,
        // while two units, or any quantity on the 21st, cost 10.00 each.
        emVigor = Produto.Ate.isValid() && Produto.APartir <= hoje && hoje <= Produto.Ate;
    }
    return emVigor && Quantidade >= Produto.Acima ? Produto.Promocao : Produto.ValorVenda;
}

Currency ConsultaPromocaoProduto(const QString& Codigo, double Quantidade)
{
    QSqlQuery q(Local());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("SELECT PROMOCAO, VALOR_VENDA, ACIMA, APARTIR, ATE, PRAZO FROM PRODUTO WHERE GTIN = ?"),
            {Codigo});
    // The zero returned here means "no such product"; the caller has to tell it apart from a real
    // price.
    if (!q.next())
        return Currency();
    TPromocaoProduto p;
    p.Promocao = ValorMonetario(q.value(0));
    p.ValorVenda = ValorMonetario(q.value(1));
    p.Acima = q.value(2).toInt();
    p.APartir = q.value(3).toDate();
    p.Ate = q.value(4).toDate();
    p.Prazo = q.value(5).toString();
    return PrecoPromocao(p, Quantidade);
}

bool ExisteProduto(int Id) { return ConsultaIdTabela(QStringLiteral("PRODUTO"), Id); }

bool ExisteTipoPagamento(const QString& Codigo)
{
    try {
        // Local() is called inside the try, so a missing data module also answers false instead of
        // raising.
        QSqlQuery q(Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("SELECT ID FROM ECF_TIPO_PAGAMENTO WHERE CODIGO = ?"), {Codigo});
        return q.next();
    } catch (const std::exception&) {
        return false;
    }
}

// --- Back-office integration queues ---

void GravaIntegracaoCupom(int Tipo, int Cupom, int Caixa, const QString& Serie)
{
    // Leaves before Local() is called, so an unknown Tipo does nothing even without a database.
    if (Tipo != 1 && Tipo != 2)
        return;
    QSqlQuery q(Local());
    if (Tipo == 1)
        Executa(q, QStringLiteral("INSERT INTO INTEGRACAO (CUPOM, CAIXA, ENVIADO) VALUES (?, ?, ?)"),
                {Cupom, Caixa, QStringLiteral("N")});
    else
        Executa(q, QStringLiteral("INSERT INTO CANCELADOS (COO, ENVIADO, SERIE_ECF) VALUES (?, ?, ?)"),
                {Cupom, QStringLiteral("N"),
                 Serie.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Serie)});
}

// --- One-value queries ---

double ConsultaValorSQL(TSqlConstante Sql, const QVariantList& Valores)
{
    const QVariant v = PrimeiroValor(Sql, Valores);
    return v.isNull() ? 0 : v.toDouble();
}

int ConsultaInteiroSQL(TSqlConstante Sql, const QVariantList& Valores)
{
    const QVariant v = PrimeiroValor(Sql, Valores);
    // A value that does not convert to an integer also gives 0, so the result alone does not tell
    // it from a missing row or a stored zero.
    return v.isNull() ? 0 : v.toInt();
}

QString ConsultaTextoSQL(TSqlConstante Sql, const QVariantList& Valores)
{
    const QVariant v = PrimeiroValor(Sql, Valores);
    return v.isNull() ? QString() : v.toString();
}

void ExecutaScriptSql(const QString& Arquivo)
{
    QFile f(CaminhoLocal(Arquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(Arquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    // UTF-8 is tried first because accented Windows-1252 text is rarely valid UTF-8: the bytes E7
    // E3 of "çã" break its rules and set the error flag. Pure ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (utf8.hasError())
        texto = DecodificaPagina(bytes, cpSistema);
    QSqlDatabase db = Local();
    for (const QString& comando : BancoDados::DivideScriptSql(texto)) {
        QSqlQuery q(db);
        // As in Executa, lastError is checked even after a successful exec, to catch a failed
        // commit. The message carries the statement text, which shows where the script stopped.
        if (!q.exec(comando) || q.lastError().isValid())
            throw Exception(QStringLiteral("Erro no script \"%1\": %2\n%3").arg(Arquivo, q.lastError().text(), comando));
    }
}

// --- Operating system ---

void CortaPapel(const QString&)
{
    if (gDestinoCortaPapel.isEmpty())
        return;
    try {
        // The hexadecimal escape ends at 'm' because 'm' is not a hexadecimal digit; a letter from
        // a to f in its place would be read as part of the escape.
        QFile f(CaminhoLocal(gDestinoCortaPapel));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("\x1bm\r\n");
    } catch (...) {
    }
}

bool FinalizaProcesso(const QString& Nome)
{
    bool resultado = false;
    // The list includes this process, so passing the program's own name signals it too.
    for (const QString& pid : Processos()) {
        const QString executavel = ExecutavelDoProcesso(pid);
        if (executavel.isEmpty())
            continue;
        // SIGTERM is a request: a true result means that the signal was accepted, and the process
        // may still be running when this returns.
        if (MesmoNome(QFileInfo(executavel).fileName(), Nome) || MesmoNome(executavel, Nome))
            resultado = ::kill(pid_t(pid.toInt()), SIGTERM) == 0;
    }
    return resultado;
}

bool ProcessoEmExecucao(const QString& Nome)
{
    // This process is listed as well, so asking for the program's own name finds at least itself.
    for (const QString& pid : Processos()) {
        const QString executavel = ExecutavelDoProcesso(pid);
        if (!executavel.isEmpty() && MesmoNome(QFileInfo(executavel).fileName(), Nome))
            return true;
    }
    return false;
}

QString PastaDesktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString CriaAtalhoDesktop(const QString& Alvo, const QString& Argumentos, const QString& Pasta, const QString& Nome)
{
    const QString pasta = PastaDesktop();
    QDir().mkpath(pasta);
    // Two layers of escaping apply in this order: ProgramaExec quotes for the command line, then
    // ValorDesktop escapes the whole value for the file. The path /opt/a$b first gets \$ inside
    // quotes and is written with \\$.
    QString exec = ProgramaExec(Alvo);
    // Arguments are already a command line, so they are not quoted; just '%' is doubled to keep it
    // from being taken as a field code.
    if (!Argumentos.isEmpty())
        exec += u' ' + QString(Argumentos).replace(u'%', QStringLiteral("%%"));
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + ValorDesktop(Nome) +
                          QStringLiteral("\nExec=") + ValorDesktop(exec) + QStringLiteral("\nPath=") + ValorDesktop(Pasta) +
                          QStringLiteral("\nTerminal=false\n");
    const QString arquivo = pasta + u'/' + Nome + QStringLiteral(".desktop");
    // QSaveFile writes to a temporary file, so an existing launcher stays intact until the new one
    // is confirmed.
    QSaveFile f(arquivo);
    const QByteArray bytes = texto.toUtf8();
    // The chain stops at the first failure, and confirmation comes last, so a short write or
    // refused permissions do not replace the old file. The mode set is 0755.
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
                    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther) &&
                    ConfirmaGravacao(f);
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível criar o atalho \"%1\": %2").arg(arquivo, f.errorString()));
    return QStringLiteral("OK");
}

void ApagaAtalhoDesktop(const QString& Arquivo)
{
    QString nome = Arquivo;
    // The extension is matched in any case and the rest of the name is kept: "Caixa.LNK" becomes
    // "Caixa.desktop".
    if (nome.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        nome = nome.chopped(4) + QStringLiteral(".desktop");
    const QString arquivo = PastaDesktop() + u'/' + nome;
    if (QFileInfo::exists(arquivo))
        QFile::remove(arquivo);
}

void GravaLinhaArquivo(const QString& Arquivo, const QString& Linha)
{
    const QString caminho = CaminhoLocal(Arquivo);
    QFile f(caminho);
    const QByteArray bytes = CodificaPagina(Linha, cpSistema) + "\r\n";
    // flush pushes the buffered bytes out while the result can still be checked; an error met
    // later, when the destructor closes the file, would go unnoticed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw EFOpenError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(Arquivo, f.errorString()));
}

QString NomeComputador() { return QSysInfo::machineHostName(); }

QString VersaoExecutavel()
{
#ifdef PDV_VERSAO
    // PDV_VERSAO must expand to a quoted string literal, since QStringLiteral does not accept
    // anything else.
    return QStringLiteral(PDV_VERSAO);
#else
    return QString();
#endif
}

void SinalizaEncerramento(bool) {}

}  // namespace Biblioteca
