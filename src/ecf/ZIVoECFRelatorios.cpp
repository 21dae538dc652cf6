// The fiscal printer component: the day's readings (X reading, Redução Z), management
// reports and linked vouchers with their buffered text, the reports in copies, and the
// preparation of printed text (formatting tags with their text forms, the code page).

#include "ZIVoECF.h"

#include "Aplicacao.h"
#include "ZIVoECFDocumentoInterno.h"
#include "ZIVoTagProcessor.h"

#include <QScopeGuard>

#include <exception>

using namespace ZIVoECFDocumento;

namespace {
const QByteArray CRLF = "\r\n";

// Printer bytes wrapped to Colunas as report text: CR LF as LF, a cut right after a "<"
// moved two characters on, every line ending in LF (one character per byte meanwhile).
QByteArray QuebraTexto(const QByteArray& Texto, int Colunas)
{
    return QuebraLinhas(QString::fromLatin1(Texto), Colunas, true).toLatin1();
}

// Wrapped text in blocks of Linhas lines: each block up to and including its Linhas-th
// LF, or all the rest when fewer are left.
QList<QByteArray> Blocos(const QByteArray& Texto, int Linhas)
{
    QList<QByteArray> blocos;
    qsizetype inicio = 0;
    while (inicio < Texto.size()) {
        qsizetype fim = inicio - 1;
        for (int n = 0; n < Linhas; ++n) {
            fim = Texto.indexOf('\n', fim + 1);
            if (fim < 0) {
                fim = Texto.size() - 1;
                break;
            }
        }
        blocos << Texto.mid(inicio, fim + 1 - inicio);
        inicio = fim + 1;
    }
    return blocos;
}

// A report's lines as one text, each line followed by CR LF.
QString TextoLinhas(const QStringList& Linhas)
{
    QString texto;
    for (const QString& linha : Linhas)
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

QByteArray RotuloLinhaRelatorio(const QByteArray& Linha, int IndiceBMP)
{
    return "LinhaRelatorioGerencial( \"" + Linha + "\", " + QByteArray::number(IndiceBMP) + " )";
}
}  // namespace

// ---------------------------------------------------------------------------
// Readings

void TZIVoECF::LeituraX()
{
    if (RFDLigado())
        RFDVerificaParametros();
    ExecutaOperacao({.Rotulo = "LeituraX",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (OnAntesLeituraX)
                                 OnAntesLeituraX(this);
                         },
                     .Driver = [&] { fsECF->LeituraX(); },
                     .OnErro = OnErrorLeituraX,
                     .Espelho = [&] { MemoDocumento("leiturax", "LEITURA X", true); },
                     // The caller still reads the reply of the reading.
                     .RFD =
                         [&] {
                             const QByteArray resposta = fsECF->RespostaComando();
                             RFDDocumento(QStringLiteral("LX"));
                             fsECF->SetRespostaComando(resposta);
                         },
                     .Depois =
                         [&] {
                             if (OnDepoisLeituraX)
                                 OnDepoisLeituraX(this);
                         }});
}

void TZIVoECF::ReducaoZ(const QDateTime& DataHora)
{
    const QByteArray rotulo =
        TextoSistema(QStringLiteral("ReducaoZ( ") + FormatDateTime(QStringLiteral("c"), DataHora) + QStringLiteral(" )"));
    SetComandoLOG(rotulo);
    const TZIVoECFEstado anterior = Estado();
    QString dadosReducaoZ;
    if (RFDLigado()) {
        SetComandoLOG(rotulo);
        RFDVerificaParametros();
        dadosReducaoZ = DadosReducaoZ();  // before the reduction clears the day's totals
    }

    std::exception_ptr erro;
    try {
        ExecutaOperacao({.Rotulo = rotulo,
                         .Verifica = false,
                         .Antes =
                             [&] {
                                 if (OnAntesReducaoZ)
                                     OnAntesReducaoZ(this);
                             },
                         .Driver = [&] { fsECF->ReducaoZ(DataHora); },
                         .OnErro = OnErrorReducaoZ});
    } catch (...) {
        erro = std::current_exception();
    }

    // A printer that left its state closed the day, even when it reported an error.
    auto fechaDia = [&] {
        if (Estado() == anterior)
            return;
        if (MemoAtivo())
            MemoDocumento("reducaoz", "REDUCAO Z", true);
        if (RFDLigado())
            RFDReducaoZ(dadosReducaoZ);
    };
    if (erro) {
        // The printer's error is the one the caller gets.
        try {
            fechaDia();
        } catch (...) {
        }
        std::rethrow_exception(erro);
    }
    fechaDia();
    if (OnDepoisReducaoZ)
        OnDepoisReducaoZ(this);
}

// ---------------------------------------------------------------------------
// Management reports

void TZIVoECF::AbreRelatorioGerencial(int Indice)
{
    TZIVoECFEventoOnError erro;
    if (OnErrorAbreRelatorioGerencial)
        erro = [&](bool& Tratado) { OnErrorAbreRelatorioGerencial(Tratado, Indice); };
    ExecutaOperacao({.Rotulo = "AbreRelatorioGerencial",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             VerificaAberturaDocumento(true);
                             fsIndiceGerencial = Indice;
                             if (OnAntesAbreRelatorioGerencial)
                                 OnAntesAbreRelatorioGerencial(Indice);
                         },
                     .Driver = [&] { fsECF->AbreRelatorioGerencial(Indice); },
                     .OnErro = erro,
                     .Espelho = [&] { MemoDocumento("abrerelatoriogerencial", "RELATORIO GERENCIAL", false); },
                     .RFD = [&] { RFDDocumento(QStringLiteral("RG")); },
                     .Depois =
                         [&] {
                             if (OnDepoisAbreRelatorioGerencial)
                                 OnDepoisAbreRelatorioGerencial(Indice);
                         }});
}

void TZIVoECF::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    ExecutaOperacao({.Rotulo = RotuloLinhaRelatorio(Linha, IndiceBMP),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             const QByteArray texto = DecodificarTagsFormatacao(Linha, true);
                             const int maximo = MaxLinhasBuffer();
                             if (maximo <= 0) {
                                 fsECF->LinhaRelatorioGerencial(texto, IndiceBMP);
                                 return;
                             }
                             for (const QByteArray& bloco : Blocos(QuebraTexto(texto, Colunas()), maximo))
                                 if (!bloco.isEmpty())
                                     EnviaLinhaRelatorio(bloco, IndiceBMP);
                         },
                     .Espelho = [&] { MemoLinhasRelatorio("linharelatoriogerencial", Linha); }});
}

void TZIVoECF::EnviaLinhaRelatorio(const QByteArray& Bloco, int IndiceBMP)
{
    const QByteArray rotulo = RotuloLinhaRelatorio(Bloco, IndiceBMP);
    SetComandoLOG(rotulo);
    QString mensagem;
    try {
        fsECF->LinhaRelatorioGerencial(Bloco, IndiceBMP);
        return;
    } catch (...) {
        mensagem = TAplicacao::MensagemDe(std::current_exception());
    }

    // The printer may have closed the report (a time-out, paper): when it is free, the
    // report opened last is opened again and the block sent once more.
    bool livre = false;
    {
        const int timeOut = TimeOut();
        auto restaura = qScopeGuard([&] { SetTimeOut(timeOut); });
        SetTimeOut(qMax(timeOut, 5));
        try {
            livre = Estado() == estLivre;
        } catch (...) {
        }
        if (livre) {
            AbreRelatorioGerencial(fsIndiceGerencial);
            SetComandoLOG(rotulo);
            fsECF->LinhaRelatorioGerencial(Bloco, IndiceBMP);
        }
    }
    if (!livre)
        throw EZIVoECFErro(mensagem);
}

void TZIVoECF::MemoDocumento(const char* Operacao, const char* Titulo, bool Rodape)
{
    fsMemoOperacao = QLatin1String(Operacao);
    MemoAbreDocumento();
    MemoLinhaTitulo(QLatin1String(Titulo));
    if (Rodape)
        MemoAdicionaTexto(fsMemoRodape);
}

void TZIVoECF::MemoLinhasRelatorio(const char* Operacao, const QByteArray& Linha)
{
    fsMemoOperacao = QLatin1String(Operacao);
    MemoAdicionaTexto(QuebraLinhas(DoSistema(Linha), fsMemoColunas, true));
}

void TZIVoECF::FechaRelatorio()
{
    // Read only for the mirror.
    const TZIVoECFEstado anterior = MemoAtivo() ? Estado() : estDesconhecido;
    ExecutaOperacao({.Rotulo = "FechaRelatorio",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (OnAntesFechaRelatorio)
                                 OnAntesFechaRelatorio(this);
                         },
                     .Driver = [&] { fsECF->FechaRelatorio(); },
                     .OnErro = OnErrorFechaRelatorio,
                     .Espelho =
                         [&] {
                             if (Estado() == anterior)
                                 return;
                             fsMemoOperacao = QStringLiteral("fecharelatorio");
                             MemoAdicionaTexto(fsMemoRodape);
                         },
                     .Depois =
                         [&] {
                             if (OnDepoisFechaRelatorio)
                                 OnDepoisFechaRelatorio(this);
                         }});
}

void TZIVoECF::PulaLinhas(int NumLinhas)
{
    ExecutaOperacao({.Rotulo = "PulaLinhas( " + QByteArray::number(NumLinhas) + " ) ",
                     .Verifica = false,
                     .Driver = [&] { fsECF->PulaLinhas(NumLinhas); },
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("pulalinhas");
                             MemoAdicionaTexto(QStringLiteral("\r\n").repeated(qMax(NumLinhas, 0)));
                         }});
}

void TZIVoECF::CortaPapel(bool CorteParcial)
{
    Rotulo("CortaPapel");
    fsECF->CortaPapel(CorteParcial);
}

void TZIVoECF::RelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice)
{
    SetComandoLOG(TextoSistema(QStringLiteral("RelatorioGerencial( ") + TextoLinhas(Relatorio) + QStringLiteral(" , ") +
                               QString::number(Vias) + QStringLiteral(" , ") + QString::number(Indice) +
                               QStringLiteral(" )")));
    fsECF->RelatorioGerencial(Relatorio, Vias, Indice);
}

// ---------------------------------------------------------------------------
// Linked vouchers

void TZIVoECF::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, double Valor)
{
    const double valor = Arredonda2(Valor);
    const QString fpg = Trim(CodFormaPagto);
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("AbreCupomVinculado( ") + COO + QStringLiteral(" , ") + fpg +
                                            QStringLiteral(" , ") + FloatToStr(valor) + QStringLiteral(" )")),
                     .Verifica = false,
                     .Antes =
                         [&] {
                             VerificaAberturaDocumento(false);
                             if (OnAntesAbreCupomVinculado)
                                 OnAntesAbreCupomVinculado(this);
                         },
                     .Driver = [&] { fsECF->AbreCupomVinculado(COO, fpg, QString(), valor); },
                     .OnErro = OnErrorAbreCupomVinculado,
                     .Espelho = [&] { MemoDocumento("abrecupomvinculado", "CUPOM VINCULADO", false); },
                     .RFD = [&] { RFDDocumento(QStringLiteral("CC")); },
                     .Depois =
                         [&] {
                             if (OnDepoisAbreCupomVinculado)
                                 OnDepoisAbreCupomVinculado(this);
                         }});
}

void TZIVoECF::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                  const QString& CodComprovanteNaoFiscal, double Valor)
{
    const double valor = Arredonda2(Valor);
    const QString fpg = Trim(CodFormaPagto);
    const QString cnf = Trim(CodComprovanteNaoFiscal);
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("AbreCupomVinculado( ") + COO + QStringLiteral(" , ") + fpg +
                                            QStringLiteral(" , ") + cnf + QStringLiteral(" , ") + FloatToStr(valor) +
                                            QStringLiteral(" )")),
                     .Verifica = false,
                     .Driver = [&] { fsECF->AbreCupomVinculado(COO, fpg, cnf, valor); },
                     .Espelho = [&] { MemoDocumento("abrecupomvinculado", "CUPOM VINCULADO", false); },
                     .RFD = [&] { RFDDocumento(QStringLiteral("CC")); }});
}

void TZIVoECF::LinhaCupomVinculado(const QByteArray& Linha)
{
    auto envia = [this](const QByteArray& Texto) {
        SetComandoLOG("LinhaCupomVinculado( " + Texto + " )");
        fsECF->LinhaCupomVinculado(Texto);
    };
    ExecutaOperacao({.Rotulo = "LinhaCupomVinculado( " + Linha + " )",
                     .Verifica = false,
                     .Driver =
                         [&] {
                             const QByteArray texto = DecodificarTagsFormatacao(Linha, true);
                             const int maximo = MaxLinhasBuffer();
                             if (maximo <= 0) {
                                 fsECF->LinhaCupomVinculado(texto);
                                 return;
                             }
                             // The first line alone, then maximo lines at a time.
                             const QStringList linhas =
                                 SeparaLinhas(QString::fromLatin1(QuebraTexto(texto, Colunas())));
                             QByteArray buffer;
                             for (qsizetype i = 0; i < linhas.size(); ++i) {
                                 buffer += linhas[i].toLatin1() + CRLF;
                                 if (i % maximo == 0) {
                                     envia(buffer);
                                     buffer.clear();
                                 }
                             }
                             if (!buffer.isEmpty())
                                 envia(buffer);
                         },
                     .Espelho = [&] { MemoLinhasRelatorio("linhacupomvinculado", Linha); }});
}

void TZIVoECF::CupomVinculado(const QString& COO, const QString& CodFormaPagto, double Valor,
                              const QStringList& Relatorio, int Vias)
{
    const double valor = Arredonda2(Valor);
    const QString fpg = Trim(CodFormaPagto);
    SetComandoLOG(TextoSistema(QStringLiteral("CupomVinculado( ") + COO + QStringLiteral(" , ") + fpg +
                               QStringLiteral(" , ") + FloatToStr(valor) + QStringLiteral(" , ") +
                               TextoLinhas(Relatorio) + QStringLiteral(" , ") + QString::number(Vias) +
                               QStringLiteral(" )")));
    fsECF->CupomVinculado(COO, fpg, QString(), valor, Relatorio, Vias);
}

void TZIVoECF::CupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                              double Valor, const QStringList& Relatorio, int Vias)
{
    const double valor = Arredonda2(Valor);
    const QString fpg = Trim(CodFormaPagto);
    SetComandoLOG(TextoSistema(QStringLiteral("CupomVinculado( ") + COO + QStringLiteral(" , ") + fpg +
                               QStringLiteral(" , ") + CodComprovanteNaoFiscal + QStringLiteral(" , ") +
                               FloatToStr(valor) + QStringLiteral(" , ") + TextoLinhas(Relatorio) +
                               QStringLiteral(" , ") + QString::number(Vias) + QStringLiteral(" )")));
    fsECF->CupomVinculado(COO, fpg, CodComprovanteNaoFiscal, valor, Relatorio, Vias);
}

// ---------------------------------------------------------------------------
// Printed text

QByteArray TZIVoECF::DecodificarTagsFormatacao(const QByteArray& AString, bool CodificarPaginaDeCodigo)
{
    const QByteArray texto =
        CodificarPaginaDeCodigo ? CodificarPaginaDeCodigoECF(DecodificaPagina(AString, cpSistema)) : AString;
    return fsTagProcessor->DecodificarTagsFormatacao(texto);
}

// A tag the printer has no codes for (and every tag with IgnorarTagsFormatacao) keeps a
// text form when it stands for a rule or blank lines.
void TZIVoECF::TraduzirTag(const QByteArray& ATag, QByteArray& TagTraduzida)
{
    TagTraduzida = IgnorarTagsFormatacao() ? QByteArray() : fsECF->TraduzirTag(ATag);
    if (!TagTraduzida.isEmpty())
        return;
    const QByteArray tag = ATag.toLower();
    if (tag == "</linha_simples>")
        TagTraduzida = QByteArray(qMax(Colunas(), 0), '-');
    else if (tag == "</linha_dupla>")
        TagTraduzida = QByteArray(qMax(Colunas(), 0), '=');
    else if (tag == "</pular_linhas>")
        TagTraduzida = QByteArray(qMax(LinhasEntreCupons(), 0), '\n');
}

// A block the printer leaves as it is (and every block with IgnorarTagsFormatacao) is
// aligned in Colunas characters by the alignment tags, a longer content cut to Colunas.
void TZIVoECF::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco, QByteArray& BlocoTraduzido)
{
    BlocoTraduzido = IgnorarTagsFormatacao() ? ConteudoBloco : fsECF->TraduzirTagBloco(ATag, ConteudoBloco);
    if (BlocoTraduzido != ConteudoBloco)
        return;
    const QByteArray tag = ATag.toLower();
    const QString conteudo = QString::fromLatin1(ConteudoBloco);  // one character per byte
    const int colunas = qMax(Colunas(), 0);
    if (tag == "<ad>")
        BlocoTraduzido = AlinhaDireita(conteudo, colunas).toLatin1();
    else if (tag == "<ae>")
        BlocoTraduzido = AlinhaEsquerda(conteudo, colunas).toLatin1();
    else if (tag == "<ce>")
        BlocoTraduzido = AlinhaCentro(conteudo, colunas).toLatin1();
}
