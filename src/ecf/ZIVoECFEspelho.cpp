// The fiscal printer component: the receipt mirror. The document operations compose their
// groups of lines (in a small HTML-like language: <center>, <table>/<tr>/<td>, <b>, <hr>,
// <br>, headings, <code>variables</code>); this file reads the layout from MemoParams,
// renders each group as HTML or as plain text of a fixed width and hands it to the linked
// memo and to OnBobinaAdicionaLinhas.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include "IniFile.h"
#include "Relogio.h"
#include "EntradaQt.h"

#include <QPlainTextEdit>

using namespace ZIVoECFDocumento;

namespace {
const QString CRLF = QStringLiteral("\r\n");

// A table row of two cells: the label on the left (in bold unless Negrito is false) and
// the amount on the right.
QString LinhaValor(const QString& Rotulo, double Valor, bool Negrito = true)
{
    return QStringLiteral("<table width=100%><tr><td align=left>") +
           (Negrito ? QStringLiteral("<b>") + Rotulo + QStringLiteral("</b>") : Rotulo) +
           QStringLiteral("</td><td align=right>") + TextoValor("#,###,##0.00", Valor) +
           QStringLiteral("</td></tr></table>");
}

// One line of the HTML image: "<br>" unless the line's last nine characters (in lower
// case) are part of the closing tags below; pairs of blanks, and then a leading blank, as
// non-breaking spaces.
QString LinhaHTML(QString Linha)
{
    static const QString SemQuebra = QStringLiteral("</center></left></right></table><br><hr>");
    const QString fim = Linha.right(9).toLower();
    if (fim.isEmpty() || !SemQuebra.contains(fim))
        Linha += QStringLiteral("<br>");
    Linha.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    if (Linha.startsWith(u' '))
        Linha.replace(0, 1, QStringLiteral("&nbsp;"));
    return Linha;
}

// The text without its tags: a '<' opens a tag only when a '>' follows it somewhere; the
// tag ends at the next '>'.
QString TiraTags(const QString& Linha)
{
    QString r;
    r.reserve(Linha.size());
    for (qsizetype i = 0; i < Linha.size(); ++i) {
        if (Linha[i] == u'<') {
            const qsizetype fim = Linha.indexOf(u'>', i + 1);
            if (fim >= 0) {
                i = fim;
                continue;
            }
        }
        r += Linha[i];
    }
    return r;
}

// One line of the plain image in Colunas characters: "<hr>" a rule of hyphens; a table
// row with its cells spread over the width; a centred line centred; any other line
// without its tags ("<br>" a line break).
QString LinhaTexto(QString Linha, int Colunas)
{
    if (Trim(Linha).compare(QLatin1String("<hr>"), Qt::CaseInsensitive) == 0)
        return QString(Colunas, u'-');
    Linha.replace(QStringLiteral("<br>"), CRLF);
    const bool centro = Linha.contains(QLatin1String("<center>"), Qt::CaseInsensitive);
    const bool tabela = Linha.contains(QLatin1String("<tr>"), Qt::CaseInsensitive);
    if (tabela) {
        Linha.replace(QStringLiteral("</td>"), QStringLiteral("|"));
        const qsizetype ultimo = Linha.lastIndexOf(u'|');
        if (ultimo >= 0)
            Linha.remove(ultimo, 1);
    }
    Linha = TiraTags(Linha);
    if (tabela)
        Linha = EspalhaColunas(Linha, Colunas);
    if (centro)
        Linha = AlinhaCentro(Linha, Colunas);
    return Linha;
}

// The number of times Marca occurs in Texto, ignoring case.
qsizetype Ocorrencias(const QString& Texto, QLatin1String Marca)
{
    return Texto.count(Marca, Qt::CaseInsensitive);
}
}  // namespace

// ---------------------------------------------------------------------------
// The memo, the layout and its default

bool TZIVoECF::MemoAtivo() const { return fsMemoBobina || OnBobinaAdicionaLinhas; }

void TZIVoECF::SetMemoBobina(QPlainTextEdit* Valor)
{
    if (Valor == fsMemoBobina)
        return;
    QObject::disconnect(fsConexaoMemoBobina);
    fsMemoBobina = Valor;
    if (Valor)
        fsConexaoMemoBobina = Liga(Valor, &QObject::destroyed, this, [this] { fsMemoBobina = nullptr; });
}

QStringList TZIVoECF::MemoParamsPadrao() const
{
    return {
        QStringLiteral("[Cabecalho]"),
        QStringLiteral("LIN000=<center><b>Nome da Empresa</b></center>"),
        QStringLiteral("LIN001=<center>Nome da Rua , 1234  -  Bairro</center>"),
        QStringLiteral("LIN002=<center>Cidade  -  UF  -  99999-999</center>"),
        QStringLiteral("LIN003=<center>CNPJ: 01.234.567/0001-22    IE: 012.345.678.90</center>"),
        QStringLiteral("LIN004=<table width=100%><tr><td align=left><code>Data</code> <code>Hora</code></td>"
                       "<td align=right>COO: <b><code>NumCupom</code></b></td></tr></table>"),
        QStringLiteral("LIN005=<hr>"),
        QStringLiteral(" "),
        QStringLiteral("[Cabecalho_Item]"),
        QStringLiteral("LIN000=ITEM   CODIGO      DESCRICAO"),
        QStringLiteral("LIN001=QTD         x UNITARIO       Aliq     VALOR (R$)"),
        QStringLiteral("LIN002=<hr>"),
        QStringLiteral("MascaraItem=") + fsMemoMascItens,
        QStringLiteral(" "),
        QStringLiteral("[Rodape]"),
        QStringLiteral("LIN000=<hr>"),
        QStringLiteral("LIN001=<table width=100%><tr><td align=left><code>Data</code> <code>Hora</code></td>"
                       "<td align=right>Projeto ZIVo: <b><code>ZIVO</code></b></td></tr></table>"),
        QStringLiteral("LIN002=<center>Obrigado Volte Sempre</center>"),
        QStringLiteral("LIN003=<hr>"),
        QStringLiteral(" "),
        QStringLiteral("[Formato]"),
        QStringLiteral("Colunas=") + QString::number(fsMemoColunas),
        QStringLiteral("HTML=") + (fsMemoHTML ? u'1' : u'0'),
        QStringLiteral("HTML_Title_Size=") + QString::number(fsMemoHTMLTitleSise),
        QStringLiteral("HTML_Font=") + fsMemoHTMLFont,
    };
}

// The layout is an INI text held in memory only (the name "zivoecfmemo.ini" it had as an
// object never reaches the disk).
void TZIVoECF::MemoLeParams()
{
    const TIniFile ini = TIniFile::DoTexto(fsMemoParams.join(CRLF));
    fsMemoColunas = ini.ReadInteger(QStringLiteral("Formato"), QStringLiteral("Colunas"), fsMemoColunas);
    fsMemoHTML = ini.ReadBool(QStringLiteral("Formato"), QStringLiteral("HTML"), fsMemoHTML);
    fsMemoHTMLTitleSise =
        ini.ReadInteger(QStringLiteral("Formato"), QStringLiteral("HTML_Title_Size"), fsMemoHTMLTitleSise);
    fsMemoHTMLFont = ini.ReadString(QStringLiteral("Formato"), QStringLiteral("HTML_Font"), fsMemoHTMLFont);
    fsMemoMascItens = ini.ReadString(QStringLiteral("Cabecalho_Item"), QStringLiteral("MascaraItem"), fsMemoMascItens);

    // LIN000, LIN001, ... up to the first one missing: a gap ends the block.
    auto bloco = [&ini](const QString& Secao) {
        const QString fim = QStringLiteral("*FIM*");
        QString texto;
        for (int k = 0;; ++k) {
            const QString linha = ini.ReadString(Secao, QStringLiteral("LIN") + ZerosEsquerdaMinimo(k, 3), fim);
            if (linha == fim)
                return texto;
            texto += linha + CRLF;
        }
    };
    fsMemoCabecalho = bloco(QStringLiteral("Cabecalho"));
    fsMemoRodape = bloco(QStringLiteral("Rodape"));
    fsMemoCabItens = bloco(QStringLiteral("Cabecalho_Item"));
}

// ---------------------------------------------------------------------------
// Rendering and delivery

void TZIVoECF::MemoAdicionaTexto(const QString& Linhas)
{
    if (Linhas.isEmpty())
        return;
    if (OnMemoGrupo)
        OnMemoGrupo(Linhas, fsMemoOperacao);

    QString texto = Linhas;
    texto.replace(CRLF, QStringLiteral("\n"));
    texto.replace(u'\n', CRLF);
    texto = MemoTrocaVariaveis(texto);

    const int colunas = qMax(fsMemoColunas, 0);
    QString resultado;
    for (const QString& linha : SeparaLinhas(texto))
        resultado += fsMemoHTML ? LinhaHTML(linha) : LinhaTexto(linha, colunas) + CRLF;
    if (!fsMemoHTML) {
        if (resultado.endsWith(CRLF))
            resultado.chop(CRLF.size());
    } else if (!fsMemoHTMLFont.isEmpty()) {
        resultado = fsMemoHTMLFont + resultado + QStringLiteral("</font>");
    }

    if (fsMemoBobina)
        fsMemoBobina->appendPlainText(QString(resultado).replace(CRLF, QStringLiteral("\n")));
    if (OnBobinaAdicionaLinhas)
        OnBobinaAdicionaLinhas(resultado, fsMemoOperacao);
}

QString TZIVoECF::MemoTrocaVariaveis(const QString& Linha)
{
    const QLatin1String abre("<code>"), fecha("</code>");
    QString r = Linha;
    // Each replacement takes one closing marker of the line away; a value read from the
    // printer that brought markers of its own cannot keep the loop going.
    for (qsizetype restantes = Ocorrencias(Linha, fecha); restantes > 0; --restantes) {
        const qsizetype inicio = r.indexOf(abre, 0, Qt::CaseInsensitive);
        const qsizetype fim = r.indexOf(fecha, 0, Qt::CaseInsensitive);
        if (inicio < 0 || fim <= inicio)
            break;
        const QString nome = r.mid(inicio + abre.size(), fim - inicio - abre.size()).toLower();
        r.replace(inicio, fim + fecha.size() - inicio, MemoValorVariavel(nome));
    }
    return r;
}

QString TZIVoECF::MemoValorVariavel(const QString& Nome)
{
    if (Nome == QLatin1String("data"))
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Agora());
    if (Nome == QLatin1String("hora"))
        return FormatDateTime(QStringLiteral("hh:nn:ss"), Agora());
    if (Nome == QLatin1String("zivo"))
        return QStringLiteral("0.9.0a");

    std::function<QString()> leitura;
    if (Nome == QLatin1String("numcupom") || Nome == QLatin1String("numcoo"))
        leitura = [this] { return NumCupom(); };
    else if (Nome == QLatin1String("numserie"))
        leitura = [this] { return NumSerie(); };
    else if (Nome == QLatin1String("numseriemfd"))
        leitura = [this] { return NumSerieMFD(); };
    else if (Nome == QLatin1String("numecf"))
        leitura = [this] { return NumECF(); };
    else
        return Nome;

    // The document is printed already: a printer that does not answer costs the mirror
    // this value, not the operation.
    try {
        return leitura();
    } catch (const Exception& e) {
        fsECF->GravaLog(TextoSistema(QStringLiteral("   Bobina: <code>") + Nome +
                                     QStringLiteral("</code> em branco: ") + e.Message()));
        return QString();
    }
}

// ---------------------------------------------------------------------------
// The groups of the documents

void TZIVoECF::MemoAbreDocumento()
{
    MemoLeParams();
    MemoAdicionaTexto(fsMemoCabecalho);
    fsMemoItens = 0;
    fsSubTotalPagto = 0;
    fsTotalPago = 0;
}

void TZIVoECF::MemoInicioDocumento(const QString& CPF_CNPJ, const QString& Titulo)
{
    MemoAbreDocumento();
    if (!Trim(CPF_CNPJ).isEmpty()) {
        MemoAdicionaTexto((QStringLiteral("CPF/CNPJ Consumidor: ") + CPF_CNPJ).left(fsMemoColunas));
        MemoAdicionaTexto(QStringLiteral("<hr>"));
    }
    MemoLinhaTitulo(Titulo);
}

void TZIVoECF::MemoLinhaTitulo(const QString& Texto)
{
    const QString n = QString::number(fsMemoHTMLTitleSise);
    MemoAdicionaTexto(QStringLiteral("<h") + n + QStringLiteral("><center>") + Texto + QStringLiteral("</center></h") + n +
                      u'>');
}

// The subtotal with its discount or surcharge and the total due; then the item counter
// counts the payments.
void TZIVoECF::MemoSubtotal(double DescontoAcrescimo)
{
    fsMemoOperacao = QStringLiteral("subtotalizanaofiscal");
    if (DescontoAcrescimo != 0) {
        MemoAdicionaTexto(LinhaValor(QStringLiteral("SUBTOTAL   R$"), fsSubTotalPagto - DescontoAcrescimo));
        MemoAdicionaTexto(LinhaValor(
            (DescontoAcrescimo < 0 ? QStringLiteral("Desconto ") : QStringLiteral("Acrescimo")) + QStringLiteral("  R$"),
            DescontoAcrescimo));
    }
    MemoLinhaTitulo(LinhaValor(QStringLiteral("TOTAL  R$"), fsSubTotalPagto, false));
    fsMemoItens = 0;
}

// One payment with its note (at most two lines); once the total is paid, the sum of several
// payments and the change.
void TZIVoECF::MemoPagamento(const QString& Descricao, const QString& Observacao, double Valor)
{
    fsMemoOperacao = QStringLiteral("efetuapagamento");
    ++fsMemoItens;
    MemoAdicionaTexto(LinhaValor(Descricao, Valor));
    MemoAdicionaTexto(Observacao.isEmpty() ? CRLF : AjustaLinhas(Observacao, fsMemoColunas, 2));
    if (fsTotalPago >= fsSubTotalPagto) {
        if (fsMemoItens > 1)
            MemoAdicionaTexto(LinhaValor(QStringLiteral("S O M A  R$"), fsTotalPago));
        if (fsTotalPago > fsSubTotalPagto)
            MemoLinhaTitulo(LinhaValor(QStringLiteral("TROCO  R$"), Arredonda2(fsTotalPago - fsSubTotalPagto), false));
    }
}
