// The driver base's formatting-tag defaults and its printing of reports and linked
// receipts in copies, with the pause between copies, and of text line by line.

#include "ZIVoECFClass.h"
#include "ZIVoECFClassInterno.h"

#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QVariant>

// ---- the formatting tags

namespace {
// Tags and Ajudas run in parallel: the help text of a tag sits at the same index, so an entry
// added to or removed from one list needs the same change in the other.
struct TabelaTags {
    QStringList Tags;
    QStringList Ajudas;
};

const TabelaTags& Tabela(TZIVoECFGrupoTags Grupo)
{
    // The position of each entry is the numeric value of its TZIVoECFGrupoTags member, so
    // reordering the entries or the enum attaches tags to the wrong group. The index is not
    // range-checked. Being static, the table is built on the first call and the references handed
    // out stay valid afterwards.
    static const TabelaTags Tabelas[] = {
        {{"<e>", "</e>", "<a>", "</a>", "<n>", "</n>", "<s>", "</s>", "<c>", "</c>", "<i>", "</i>", "</fn>"},
         {"Liga Expandido", "Desliga Expandido", "Liga Altura Dupla", "Desliga Altura Dupla", "Liga Negrito",
          "Desliga Negrito", "Liga Sublinhado", "Desliga Sublinhado", "Liga Condensado", "Desliga Condensado",
          "Liga Italico", "Desliga Italico", "Fonte Normal"}},
        {{"</linha_simples>", "</linha_dupla>", "</pular_linhas>"},
         {"Imprime Linha Simples", "Imprime Linha Dupla", "Pula N Linhas de acordo com propriedade do componente"}},
        {{"<ad>", "<ae>", "<ce>"}, {"Texto Alinhado a Direita", "Texto Alinhado a Esquerda", "Texto Centralizado"}},
        {{"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>", "<code93>", "<code128>", "<upca>",
          "<upce>", "<codabar>", "<msi>", "<code128a>", "<code128b>", "<code128c>", "<qrcode>"},
         {"Cod.Barras EAN8 - 7 numeros e 1 dig.verificador",
          "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador",
          "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre",
          "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR",
          "Cod.Barras Code11 - apenas números, tamanho livre",
          "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre",
          "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre",
          "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre",
          "Cod.Barras UPCA - 11 numeros e 1 dig.verificador",
          "Cod.Barras UPCE - 11 numeros e 1 dig.verificador",
          "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre",
          "Cod.Barra MSI - Apenas números, 1 dígito verificador",
          "Cod.Barras Code128 - Subtipo A",
          "Cod.Barras Code128 - Subtipo B (padrão) = <code128>",
          "Cod.Barras Code128 - Subtipo C (informar valores em BCD)",
          "Cod.Barras QrCode"}},
    };
    return Tabelas[Grupo];
}
}  // namespace

const QStringList& TagsECF(TZIVoECFGrupoTags Grupo) { return Tabela(Grupo).Tags; }
const QStringList& AjudaTagsECF(TZIVoECFGrupoTags Grupo) { return Tabela(Grupo).Ajudas; }

// The base translates nothing and gives back an empty sequence for every tag. With this default,
// TraduzirTagBloco returns its content bare.
QByteArray TZIVoECFClass::TraduzirTag(const QByteArray& ATag)
{
    Q_UNUSED(ATag);
    return QByteArray();
}

QByteArray TZIVoECFClass::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    const QByteArray tag = ATag.toLower();
    // The closing tag is made from the opening one by dropping its first character: "<N>" becomes
    // "<n>", whose remainder "n>" gives "</n>". Both go to TraduzirTag in lower case, so an
    // override needs to compare only lower-case tags.
    return TraduzirTag(tag) + Conteudo + TraduzirTag("</" + tag.mid(1));
}

bool TZIVoECFClass::PossuiTagCodBarra(const QString& ATexto)
{
    for (const QString& tag : TagsECF(gtCodBarras))
        if (ATexto.contains(tag, Qt::CaseSensitive))
            return true;
    return false;
}

// Gives nullptr when the driver has no component, so a caller must test the result before reading
// a setting.
TZIVoECFConfigBarras* TZIVoECFClass::ConfigBarras() const
{
    TZIVoECF* componente = ObterComponenteECF(this);
    return componente ? componente->ConfigBarras() : nullptr;
}

// ---- printing in copies

namespace {
// Mascara filled with Args; the mask itself when it cannot take them.
QString Formata(const QString& Mascara, const QList<QVariant>& Args)
{
    // The masks come from message settings that can hold any text. A bad mask costs only the
    // formatting of the message, not the printing under way.
    try {
        return Format(Mascara, Args);
    } catch (const Exception&) {
        return Mascara;
    }
}
}  // namespace

void TZIVoECFClass::RelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice)
{
    try {
        // Whatever the close throws is dropped, so that the new report can be tried in any state.
        // An error of the opening below is not caught and reaches the caller before any copy is
        // printed.
        PELO_COMPONENTE(FechaRelatorio());
    } catch (const Exception&) {
    }
    {
        const QString aguarde = fpMsgAguarde;
        // The block ends before the copies start, so the opening message is in force for the
        // opening alone, and the guard brings the old one back even when the opening throws.
        auto restaura = qScopeGuard([&] { fpMsgAguarde = aguarde; });
        fpMsgAguarde = QStringLiteral("Abrindo Relatório Gerencial, aguarde %d seg");
        PELO_COMPONENTE(AbreRelatorioGerencial(Indice));
    }
    ImprimirViasComoComponente([&] { ImprimirViasRelatorioGerencial(Relatorio, Vias, Indice); });
}

void TZIVoECFClass::CupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                   const QString& CodComprovanteNaoFiscal, double Valor, const QStringList& Relatorio,
                                   int Vias)
{
    PELO_COMPONENTE(AbreCupomVinculado(COO, CodFormaPagto, CodComprovanteNaoFiscal, Valor));
    ImprimirViasComoComponente([&] { ImprimirViasCupomVinculado(Relatorio, Vias); });
}

// Runs a copies loop with Retentar off, inside the wait window when ExibeMensagem (whose
// reply waits then do not paint it); Retentar and FormMsgControla come back in every case.
void TZIVoECFClass::ImprimirViasComoComponente(const std::function<void()>& Loop)
{
    const bool retentar = fpRetentar;
    fpRetentar = false;
    auto restaura = qScopeGuard([&] {
        fpFormMsgControla = true;
        fpRetentar = retentar;
    });
    if (fpExibeMensagem) {
        fpFormMsgControla = false;
        FormMsgDoProcedure(Loop, 0);
    } else
        Loop();
}

void TZIVoECFClass::ImprimirViasRelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice)
{
    Q_UNUSED(Indice);
    ImprimirViasDocumento(QStringLiteral("Relatório Gerencial"), Relatorio, Vias,
                          [&](const QByteArray& Texto) { PELO_COMPONENTE(LinhaRelatorioGerencial(Texto, 0)); });
}

void TZIVoECFClass::ImprimirViasCupomVinculado(const QStringList& Relatorio, int Vias)
{
    ImprimirViasDocumento(QStringLiteral("Cupom Vinculado"), Relatorio, Vias,
                          [&](const QByteArray& Texto) { PELO_COMPONENTE(LinhaCupomVinculado(Texto)); });
}

void TZIVoECFClass::ImprimirViasDocumento(const QString& Documento, const QStringList& Relatorio, int Vias,
                                          const std::function<void(const QByteArray& Texto)>& Imprime)
{
    // The report is joined and encoded once, and each copy sends the same bytes as a single text.
    // With Vias at zero or less nothing is printed, but the report that is already open is still
    // closed below.
    const QByteArray texto = CodificaPagina(Relatorio.join(QStringLiteral("\r\n")), cpSistema);
    for (int via = 1; via <= Vias; ++via) {
        FormMsgPinta(Formata(fpMsgRelatorio, {Documento, via}));
        Imprime(texto);
        // Feed, cut and pause belong between copies. With Vias = 2 the order is copy 1, feed, cut,
        // pause, copy 2, close.
        if (via < Vias) {
            PELO_COMPONENTE(PulaLinhas(0));
            PELO_COMPONENTE(CortaPapel(false));
            PausarEntreVias(via);
        }
    }
    FormMsgPinta(QStringLiteral("Fechando ") + Documento);
    PELO_COMPONENTE(FechaRelatorio());
}

// Line-by-line variant of ImprimirViasDocumento, in which the caller supplies the messages and
// decides whether there is a pause between copies.
void TZIVoECFClass::ImprimirViasRelatorioPorLinha(const QStringList& Relatorio, int Vias, const QString& MsgVia,
                                                  bool Pausa, const QString& MsgFechando)
{
    for (int via = 1; via <= Vias; ++via) {
        FormMsgPinta(Formata(MsgVia, {QStringLiteral("Relatório Gerencial"), via}));
        for (const QString& linha : Relatorio) {
            // A line longer than fpColunas is cut, not wrapped, so its tail is not printed. The
            // cut is made on characters, before the encoding to bytes.
            PELO_COMPONENTE(LinhaRelatorioGerencial(CodificaPagina(linha.left(fpColunas), cpSistema), 0));
            if (ProcessaMensagens())
                QCoreApplication::processEvents();
        }
        if (via < Vias) {
            PELO_COMPONENTE(PulaLinhas(0));
            PELO_COMPONENTE(CortaPapel(false));
            if (Pausa)
                PausarEntreVias(via);
        }
    }
    FormMsgPinta(MsgFechando);
    PELO_COMPONENTE(FechaRelatorio());
}

void TZIVoECFClass::PausarEntreVias(int Via)
{
    // The deadline is fixed once, so time spent painting or handling events counts towards the
    // pause. With fpPausaRelatorio at 0 the loop does not run at all.
    const QDateTime limite = Agora().addSecs(fpPausaRelatorio);
    // While the key is set, the user can end the pause: the loop goes on only as long as the state
    // stays at fmsProcessando. The guard clears the key and resets the state on every way out, so
    // the next wait does not start already ended.
    fpFormMsgTeclaParaFechar = 13;
    fpFormMsgEstado = fmsProcessando;
    auto restaura = qScopeGuard([this] {
        fpFormMsgTeclaParaFechar = 0;
        fpFormMsgEstado = fmsProcessando;
    });
    qint64 mostrado = -1;
    for (QDateTime agora = Agora(); agora < limite && fpFormMsgEstado == fmsProcessando; agora = Agora()) {
        // Rounds up to whole seconds, so the count does not show 0 while time remains: 4001 ms
        // gives 5, 4000 ms gives 4 and 1 ms gives 1.
        const qint64 segundos = (agora.msecsTo(limite) + 999) / 1000;  // 5 ... 1
        // The loop turns about twenty times a second, but the message is painted again only when
        // the number changes.
        if (segundos != mostrado) {
            mostrado = segundos;
            FormMsgPinta(Formata(fpMsgPausaRelatorio, {Via, int(segundos)}));
        }
        if (ProcessaMensagens())
            QCoreApplication::processEvents();
        // The state may have changed while events were handled, and testing it here skips one more
        // sleep.
        if (fpFormMsgEstado != fmsProcessando)
            break;
        Dorme(50);
    }
}

void TZIVoECFClass::ImprimirLinhaALinha(const QByteArray& Linhas, const QByteArray& Comando)
{
    const int colunas = fpColunas;
    // Empty input still prints one blank line, made of at least one space even when the column
    // count is 0.
    const QByteArray texto = Linhas.isEmpty() ? QByteArray(std::max(colunas, 1), ' ') : Linhas;
    // One character per byte, so that the bytes come back as they were.
    QStringList linhas = QuebraLinhas(QString::fromLatin1(texto), colunas).split(u'\n');
    linhas.removeLast();  // after the last line end
    for (const QString& linha : std::as_const(linhas)) {
        // Padding to the full width gives each command a fixed text length. Without a known width
        // the line goes as it is.
        const QString cheia = colunas > 0 ? AlinhaEsquerda(linha, colunas) : linha;
        EnviaComando(Comando + cheia.toLatin1(), 6);
        // Printers that are not thermal get 100 ms after each line before the next step.
        if (!fpTermica)
            Dorme(100);
        try {
            // A failed wait does not stop the remaining lines, while an error from EnviaComando
            // above ends the printing.
            EmLinha(1);
        } catch (const Exception&) {
        }
    }
}
