#pragma once

#include "Conversao.h"
#include "ValorCampo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The XML tag writer of the electronic documents. A caller writes a document as
// group calls (wGrupo: an opening or closing tag) and field calls (wCampo: one
// element with its value); each value is formatted by its field kind, checked
// against the sizes of the layout, and every size, presence or content problem
// becomes a line of ListaDeAlertas: the writer never fails on content, and the
// document is written whole. The same calls can fill a pipe-separated text
// form of the document from a table of record templates (LayoutArquivoTXT).
//
// ArquivoFormatoXML and ArquivoFormatoTXT hold UTF-8 bytes; SalvarArquivo
// turns them into the system code page on the way to the file. A writer
// belongs to one document being written, on one thread.

// The writer's options.
struct TGeradorOpcoes {
    // Decimal separator of the decimal kinds (never the machine's locale).
    QChar DecimalChar = u'.';
    // Check and collect alerts, write nothing.
    bool SomenteValidar = false;
    // Every tag and field on its own line, indented.
    bool IdentarXML = false;
    // Runs of blanks inside field texts made one (ParseTextoXML fields).
    bool RetirarEspacos = true;
    // Accented and other non-ASCII characters replaced (ParseTextoXML fields).
    bool RetirarAcentos = true;
    // Blanks per indentation level.
    int TamanhoIdentacao = 3;
    // Integral values of the decimal kinds written without decimals.
    bool SuprimirDecimais = false;
    // An empty mandatory field as "<tag/>" rather than "<tag></tag>".
    bool TagVaziaNoFormatoResumido = true;
    // Pattern of each alert line.
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // Line-break replacement kept for the web-service base; the field writer
    // itself always replaces line breaks by ";".
    QString QuebraLinha;
};

// Alert texts.
inline const QString ERR_MSG_VAZIO = QStringLiteral("Nenhum valor informado");
inline const QString ERR_MSG_MENOR = QStringLiteral("Tamanho menor que o mínimo permitido");
inline const QString ERR_MSG_MAIOR = QStringLiteral("Tamanho maior que o máximo permitido");
inline const QString ERR_MSG_INVALIDO = QStringLiteral("Conteúdo inválido");

class TGerador {
public:
    TGerador() = default;
    TGerador(const TGerador&) = delete;
    TGerador& operator=(const TGerador&) = delete;

    // The XML written so far (UTF-8); its user empties it before a new document.
    QByteArray ArquivoFormatoXML;
    // The text form written so far (UTF-8).
    QByteArray ArquivoFormatoTXT;
    // Record templates of the text form; empty means no text form.
    QStringList LayoutArquivoTXT;
    // Alerts in the order found; the writer never clears it, its users do.
    QStringList ListaDeAlertas;
    // The options.
    TGeradorOpcoes Opcoes;
    // Namespace prefix put before tags by wCampoNFSe and wGrupoNFSe.
    QString Prefixo;
    // Lists of tag prefixes, "|" first and each item followed by "|"
    // ("|Signature|KeyInfo|"); a tag matches an item it begins with. Groups
    // matching FIgnorarTagNivel leave the tag path alone; before a tag matching
    // FIgnorarTagIdentacao the indentation level is lowered by one.
    QString FIgnorarTagNivel;
    QString FIgnorarTagIdentacao;

    // Layout id of the group being written, in upper case (text form).
    const QString& IDNivel() const { return FIDNivel; }
    // Text form: makes ID the group being written again after a nested group
    // (IDNivel back to the parent), so that the parent's later fields fill the
    // records of its latest instance. Appends no record.
    void SetIDNivel(const QString& ID);
    // The opening tags written and not yet closed, each as "<" + tag text + ">"
    // (%TAGNIVEL% of the alerts).
    const QString& TagNivel() const { return FTagNivel; }

    // Writes "<" + TAG + ">". TAG is the whole inside of the tag: "ide",
    // "/ide", a name followed by attributes (name="value"), a text ending in "/"
    // (self-closing) or the XML declaration "?xml ... ?". ID is the group's
    // layout id (text form); Identar says whether the group changes the
    // indentation level.
    void wGrupo(const QString& TAG, const QString& ID = QString(), bool Identar = true);
    // Writes one field: Tipo formats the value; ID is its layout id (alerts and
    // text form); min and max are the layout's sizes; ocorrencias is 1 for a
    // mandatory field, 0 for an optional one; Descricao names the field in
    // alerts; ParseTextoXML filters and escapes the text (FiltrarTextoXML);
    // Atributo goes in the opening tag after one blank.
    // Raises EConvertError only when a date or time kind gets a value that is
    // no date-time.
    void wCampo(TpcnTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max, int ocorrencias,
                const TValorCampo& valor, const QString& Descricao = QString(), bool ParseTextoXML = true,
                const QString& Atributo = QString());
    // Adds one alert line formatted by FormatoAlerta, unless Alerta is empty after trimming.
    void wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta);
    // Writes "CPF" for 1 to 11 digits, else "CNPJ", with the check-digit alerts.
    void wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    // Writes "CNPJ" (14 digits) for a party in Brazil (cPais 1058), an empty
    // element for a foreign one.
    void wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio = true);
    // Writes "CPF" (11 digits) for a party in Brazil (cPais 1058), an empty
    // element for a foreign one.
    void wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio = true);
    // Appends Texto (UTF-8 XML written elsewhere) to ArquivoFormatoXML unchanged.
    void wTexto(const QByteArray& Texto);
    void wTexto(const QString& Texto);
    // wCampo and wGrupo with Prefixo before TAG ("/" + Prefixo + name for a closing group).
    void wCampoNFSe(TpcnTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max, int ocorrencias,
                    const TValorCampo& valor, const QString& Descricao = QString(), bool ParseTextoXML = true,
                    const QString& Atributo = QString());
    void wGrupoNFSe(const QString& TAG, const QString& ID = QString(), bool Identar = true);

    // Text form: ID becomes IDNivel and the template lines of ID are appended
    // to ArquivoFormatoTXT (called by wGrupo).
    void gtNivel(const QString& ID);
    // Text form: fills the placeholder of Tag with the content in the records
    // appended by the latest gtNivel (called by wCampo).
    void gtCampo(const QString& Tag, const QString& ConteudoProcessado);
    // Text form, once the document is complete: drops the records none of
    // whose fields was written, puts ID in place of "^ID^", empties the fields
    // never written and leaves the record names alone on their lines.
    void gtAjustarRegistros(const QString& ID);

    // Saves ArquivoFormatoXML (fgXML) or ArquivoFormatoTXT (fgTXT) in the
    // system code page (Windows-1252) followed by CR LF; true. The path goes
    // through CaminhoLocal. Raises EFOpenError when the file cannot be written.
    bool SalvarArquivo(const QString& CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao = fgXML) const;

private:
    // wCampoCNPJ and wCampoCPF: the document's digits for a party in Brazil,
    // checked by Valido; an empty element for a foreign one.
    void wCampoDocumento(const QString& ID, const QString& TAG, const QString& Descricao, int Tamanho,
                         bool (*Valido)(const QString&), const QString& Documento, int cPais, bool obrigatorio);
    QString Identacao() const;
    void EscreveXML(const QString& Texto);

    int FNivelIdentacao = 0;
    QString FTagNivel;
    QString FIDNivel;
    // First line of ArquivoFormatoTXT appended by the latest gtNivel: the
    // records of the group instance being written run from there to the end.
    qsizetype FInicioInstancia = -1;
};
