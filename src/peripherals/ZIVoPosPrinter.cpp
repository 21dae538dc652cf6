/*
 * Drives a receipt printer from tagged text or raw commands. Imprimir joins the buffered lines
 * with its text, encodes them, normalises line breaks, has the tag processor replace the tags
 * through callbacks into this object, and hands the bytes to EnviarStringDevice. Raw commands go
 * through ImprimirCmd, which prints the buffer first so that the output keeps its order.
 * EnviarStringDevice opens the port when needed and puts the initialisation command in front of
 * the first transmission, tracked by fInicializada. The command bytes come from fPosPrinterClass,
 * which is replaced when the model changes and is never null.
 */
#include "ZIVoPosPrinter.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoEscBematech.h"
#include "ZIVoEscCustomPos.h"
#include "ZIVoEscDaruma.h"
#include "ZIVoEscDiebold.h"
#include "ZIVoEscElgin.h"
#include "ZIVoEscEpsonP2.h"
#include "ZIVoEscPosEpson.h"
#include "ZIVoEscPosHook.h"
#include "ZIVoTagProcessor.h"

#include <QFile>

#include <cmath>

namespace {

QByteArray Sistema(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

// Whether every byte is a blank or a control byte.
bool EmBranco(const QByteArray& Bytes)
{
    // The cast matters where char is signed: accented bytes above 127 would otherwise be negative
    // and pass as blanks.
    for (const char c : Bytes)
        if (quint8(c) > 32)
            return false;
    return true;
}

const QByteArray kTracos(80, '-');

}  // namespace

// The command set of a model.
static std::unique_ptr<TZIVoPosPrinterClass> CriaPosPrinterClass(TZIVoPosPrinterModelo Modelo, TZIVoPosPrinter* Dono)
{
    switch (Modelo) {
    case ppEscPosEpson: return std::make_unique<TZIVoEscPosEpson>(Dono);
    case ppEscBematech: return std::make_unique<TZIVoEscBematech>(Dono);
    case ppEscDaruma: return std::make_unique<TZIVoEscDaruma>(Dono);
    case ppEscVox: return std::make_unique<TZIVoEscElgin>(Dono);
    case ppEscDiebold: return std::make_unique<TZIVoEscDiebold>(Dono);
    case ppEscEpsonP2: return std::make_unique<TZIVoEscEpsonP2>(Dono);
    case ppCustomPos: return std::make_unique<TZIVoEscCustomPos>(Dono);
    case ppTexto: break;
    }
    return std::make_unique<TZIVoPosPrinterClass>(Dono);
}

// The command set built here has to match the initial value of fModelo, because SetModelo returns
// at once when asked for the value already held.
TZIVoPosPrinter::TZIVoPosPrinter(QObject* AOwner)
    : QObject(AOwner),
      fDevice(std::make_unique<TZIVoDevice>()),
      fConfigBarras(std::make_unique<TZIVoECFConfigBarras>()),
      fConfigQRCode(std::make_unique<TZIVoConfigQRCode>()),
      fConfigLogo(std::make_unique<TZIVoConfigLogo>()),
      fConfigGaveta(std::make_unique<TZIVoConfigGaveta>()),
      fConfigModoPagina(std::make_unique<TZIVoConfigModoPagina>()),
      fTagProcessor(std::make_unique<TZIVoTagProcessor>()),
      fBuffer(std::make_unique<TZIVoPosBuffer>()),
      fPosPrinterClass(CriaPosPrinterClass(ppTexto, this))
{
    fConfigBarras->MostrarCodigo = false;
    fTagProcessor->OnTraduzirTag = [this](const QByteArray& ATag, QByteArray& TagTraduzida) {
        TagTraduzida = TraduzirTag(ATag);
    };
    fTagProcessor->OnTraduzirTagBloco = [this](const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                               QByteArray& BlocoTraduzido) {
        BlocoTraduzido = TraduzirTagBloco(ATag, ConteudoBloco);
    };
    fBuffer->OnChange = [this] { BufferMudou(); };
    RegistraTags();
}

TZIVoPosPrinter::~TZIVoPosPrinter()
{
    // Detached first, so that no buffer change can start a print while the object is being torn
    // down.
    fBuffer->OnChange = nullptr;
    try {
        Desativar();
    } catch (...) {
        // A port that fails to close at the end is of no concern any more.
    }
    LiberaHook();
}

void TZIVoPosPrinter::SetModelo(TZIVoPosPrinterModelo Valor)
{
    if (Valor == fModelo)
        return;
    Desativar();
    GravarLog(Sistema(QStringLiteral("SetModelo(") + NomeModelo(Valor) + u')'));
    // The set is created before fModelo changes, so if creation throws, the old set and the old
    // model still belong together.
    fPosPrinterClass = CriaPosPrinterClass(Valor, this);
    fModelo = Valor;
}

void TZIVoPosPrinter::SetPosPrinterClass(std::unique_ptr<TZIVoPosPrinterClass> Classe)
{
    // A null pointer is ignored, since the set is used everywhere without a check. Unlike
    // SetModelo, this neither closes the port nor configures the printer for the new set.
    if (Classe)
        fPosPrinterClass = std::move(Classe);
}

int TZIVoPosPrinter::ColunasFonteCondensada() const
{
    // With the default ratio of 0.75, 48 normal columns give 64 condensed ones; the expanded ratio
    // of 2 gives 24.
    return int(std::trunc(ColunasFonteNormal / fPosPrinterClass->RazaoColunaFonte()->Condensada));
}

int TZIVoPosPrinter::ColunasFonteExpandida() const
{
    return int(std::trunc(ColunasFonteNormal / fPosPrinterClass->RazaoColunaFonte()->Expandida));
}

int TZIVoPosPrinter::Colunas() const
{
    if (fFonteStatus.Contem(ftCondensado))
        return ColunasFonteCondensada();
    if (fFonteStatus.Contem(ftExpandido))
        return ColunasFonteExpandida();
    return ColunasFonteNormal;
}

// ---------------------------------------------------------------- activation

void TZIVoPosPrinter::Ativar()
{
    if (fAtivo)
        return;
    QString porta;
    if (fDevice->IsTXTFilePort())
        porta = QStringLiteral("  - Arquivo: ") + Porta();
    else if (fDevice->IsDLLPort())
        porta = QStringLiteral("  - DLL....: ") + Porta();
    else if (fDevice->IsSerialPort())
        porta = QStringLiteral("  - Serial.: ") + Porta() + QStringLiteral(" - ") + fDevice->DeviceToString();
    else
        porta = QStringLiteral("  - Porta..: ") + Porta();
    GravarLog("\r\n" + kTracos + "\r\n" +
                  Sistema(QStringLiteral("ATIVAR - ") + FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Agora()) +
                          QStringLiteral("\r\n  - Modelo.: ") + fPosPrinterClass->ModeloStr() +
                          QStringLiteral("\r\n  - TimeOut: ") + QString::number(fDevice->TimeOut()) + QStringLiteral("\r\n") +
                          porta) +
                  "\r\n" + kTracos + "\r\n",
              false, false);

    // The adapter has to be in place before the port is opened below; for any other kind of port,
    // one left from an earlier activation is released.
    if (fDevice->IsDLLPort())
        PreparaHook();
    else
        LiberaHook();

    fDevice->Ativar();
    // Set only after the port has opened, so a failure there leaves the component inactive, but
    // before Configurar, so that printing calls made from it pass the active check.
    fAtivo = true;
    try {
        fPosPrinterClass->Configurar();
    } catch (...) {
        // a printer that cannot be configured leaves the component inactive
        fAtivo = false;
        fDevice->Desativar();
        throw;
    }
    // Cleared after Configurar, so the first transmission that follows carries the initialisation
    // command whatever Configurar sent.
    fInicializada = false;
}

void TZIVoPosPrinter::Desativar()
{
    if (!fAtivo)
        return;
    GravarLog("\r\n" + kTracos + "\r\n" +
                  Sistema(QStringLiteral("DESATIVAR - ") + FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Agora())) +
                  "\r\n" + kTracos + "\r\n",
              false, false);
    // The flags change only once the port has closed; an exception here leaves the component
    // marked active.
    fDevice->Desativar();
    fAtivo = false;
    fInicializada = false;
}

// ---------------------------------------------------------------- printing

QByteArray TZIVoPosPrinter::CodificarPaginaDeCodigo(const QString& Texto) const
{
    if (PaginaDeCodigo != pcNone)
        return CodificaPagina(Texto, NumeroPaginaCodigo(PaginaDeCodigo));
    // Without a code page only plain ASCII may remain. Backspace, line feed and carriage return
    // survive; a tab, ESC or any character above 126 that is left becomes a blank, so the length
    // of semAcentos is kept.
    const QString semAcentos = TiraAcentos(Texto);
    QByteArray r;
    r.reserve(semAcentos.size());
    for (const QChar c : semAcentos) {
        const char16_t u = c.unicode();
        r += u == 8 || u == 10 || u == 13 || (u >= 32 && u <= 126) ? char(u) : ' ';
    }
    return r;
}

void TZIVoPosPrinter::Imprimir(const QString& AString, bool PulaLinha, bool DecodificarTags, bool CodificarPagina, int Copias)
{
    // Only the checks before printing are guarded here: if one fails, the buffer is emptied so
    // that its lines do not turn up on a later receipt.
    try {
        if (!ControlePorta && !fAtivo)
            throw EPosPrinterException(QStringLiteral("Não está Ativo"));
        if (!fAtivo)
            Ativar();
        // The first matching state names the error, so an open cover is reported even when paper
        // is missing too. stNaoSerial and stErroLeitura do not stop the print: a port that cannot
        // answer still prints.
        if (VerificarImpressora) {
            const TZIVoPosPrinterStatus status = LerStatusImpressora(1);
            QString erro;
            if (status.Contem(stTampaAberta))
                erro = QStringLiteral("com Tampa Aberta");
            else if (status.Contem(stSemPapel))
                erro = QStringLiteral("Sem Papel");
            else if (status.Contem(stOffLine))
                erro = QStringLiteral("Desligada");
            else if (status.Contem(stErro))
                erro = QStringLiteral("em Erro");
            if (!erro.isEmpty())
                throw EPosPrinterException(QStringLiteral("Impressora ") + erro);
        }
    } catch (...) {
        fBuffer->Clear();
        throw;
    }

    const QByteArray pulo = fPosPrinterClass->Cmd()->PuloDeLinha;
    QString texto;
    for (const QString& linha : fBuffer->Linhas())
        texto += linha + QString::fromLatin1(pulo);
    texto += AString;
    // Emptied before anything is sent. The OnChange this raises finds a count of 0 and so starts
    // no second print, but the lines are not restored if sending fails.
    fBuffer->Clear();

    GravarLog("Imprimir, Copias:" + QByteArray::number(Copias) + ", DecodificarTags:" + (DecodificarTags ? "SIM" : "NAO") +
              ", TraduzirTags:" + (TraduzirTags ? "SIM" : "NAO"));
    GravarLog(Sistema(texto), true);

    QByteArray bytes = CodificarPagina ? CodificarPaginaDeCodigo(texto) : Sistema(texto);
    // Text made only of blanks and control bytes skips the line-break conversion and keeps its
    // bytes as they are.
    if (!EmBranco(bytes)) {
        // Pairs are reduced first, or each CR LF would become two feeds. "A\r\nB\rC" becomes
        // "A\nB\nC", and then every "\n" becomes the printer's own line feed.
        bytes.replace("\r\n", "\n");
        bytes.replace('\r', '\n');
        if (pulo != "\n")
            bytes.replace("\n", pulo);
    }
    // Tags are replaced after the line breaks, so that bytes 10 or 13 inside a printer command are
    // not rewritten. The two switches are copied for each print because callers may change the
    // public fields at any time.
    if (DecodificarTags) {
        fTagProcessor->SetTraduzirTags(TraduzirTags);
        fTagProcessor->SetIgnorarTags(IgnorarTags);
        bytes = fTagProcessor->DecodificarTagsFormatacao(bytes);
    }
    if (PulaLinha)
        bytes += pulo;
    // The tags are decoded once and the same bytes are sent for each copy; with Copias at 0 or
    // below nothing is sent, though the buffer is already empty.
    for (int i = 0; i < Copias; ++i)
        EnviarStringDevice(bytes);
}

void TZIVoPosPrinter::EnviarStringDevice(QByteArray AString)
{
    if (AString.isEmpty())
        return;
    // With ControlePorta the port was closed after the previous transmission, so it is opened
    // again here while fAtivo stays true.
    if (!fDevice->Ativo()) {
        GravarLog(Sistema(QStringLiteral("Ativando a porta: ") + Porta()));
        fDevice->Ativar();
    }
    try {
        // Three cases: data that already contains the initialisation command only sets the flag; a
        // lone Zera goes out as it is and leaves the flag clear; anything else gets the command in
        // front. An empty initialisation command adds nothing but still sets the flag.
        if (!fInicializada) {
            const QByteArray inicializa = fPosPrinterClass->ComandoInicializa();
            if (!inicializa.isEmpty() && AString.contains(inicializa)) {
                fInicializada = true;
            } else if (AString != fPosPrinterClass->Cmd()->Zera) {
                GravarLog("EnviarStringDevice - Inicializando: " + inicializa, true);
                AString = inicializa + AString;
                fInicializada = true;
            }
        }
        bool tratado = false;
        if (OnEnviarStringDevice)
            OnEnviarStringDevice(AString, tratado);
        if (tratado) {
            GravarLog("OnEnviarStringDevice( " + AString + ")", true);
        } else {
            GravarLog("EnviarStringDevice( " + AString + ")", true);
            fDevice->EnviaString(AString);
        }
    } catch (...) {
        // The port is also released after a failure when it is to be open only while sending;
        // otherwise it stays open and the exception goes on to the caller.
        if (ControlePorta) {
            GravarLog(Sistema(QStringLiteral("Desativando a porta: ") + Porta()));
            fDevice->Desativar();
            if (!fDevice->IsSerialPort())
                fInicializada = false;
        }
        throw;
    }
    if (ControlePorta) {
        GravarLog(Sistema(QStringLiteral("Desativando a porta: ") + Porta()));
        fDevice->Desativar();
        // A serial port keeps its flag across the closing, so its next transmission is not
        // initialised again. On other ports each transmission is, including every copy of a print.
        if (!fDevice->IsSerialPort())
            fInicializada = false;
    }
}

void TZIVoPosPrinter::BufferMudou()
{
    // With LinhasBuffer at 10 the eleventh line starts the print. Imprimir empties the buffer,
    // which calls this method again with a count of 0 and ends there.
    if (LinhasBuffer > 0 && fBuffer->Count() > LinhasBuffer) {
        GravarLog("Esvaziando Buffer: " + QByteArray::number(fBuffer->Count()) + " linhas");
        Imprimir(QString(), false, true, true, 1);
    }
}

void TZIVoPosPrinter::ImprimirCmd(const QByteArray& AString)
{
    // Lines still waiting were added before this command, so they have to reach the printer first;
    // a cut would otherwise come ahead of its receipt.
    if (fBuffer->Count() > 0)
        Imprimir(QString(), false, true, true, 1);
    if (!AString.isEmpty())
        EnviarStringDevice(AString);
}

void TZIVoPosPrinter::ZeraFonte()
{
    // Font B outlives the reset of the other attributes: bold with font B becomes normal with font
    // B.
    const bool fonteB = fFonteStatus.Contem(ftFonteB);
    fFonteStatus = TZIVoPosFonte{ftNormal};
    if (fonteB)
        fFonteStatus.Inclui(ftFonteB);
}

void TZIVoPosPrinter::Zerar()
{
    GravarLog("Zerar");
    ImprimirCmd(fPosPrinterClass->Cmd()->Zera);
    // The reset makes the earlier initialisation void. Inicializar then sends its command once,
    // because EnviarStringDevice recognises it in the data and does not add another.
    fInicializada = false;
    ZeraFonte();
    Inicializar();
}

void TZIVoPosPrinter::Inicializar()
{
    GravarLog("Inicializar");
    ImprimirCmd(fPosPrinterClass->ComandoInicializa());
    fInicializada = true;
}

void TZIVoPosPrinter::Reset()
{
    GravarLog("Reset");
    ImprimirCmd(fPosPrinterClass->Cmd()->Zera);
    // The flag stays clear, so the next transmission other than Zera itself carries the
    // initialisation command.
    fInicializada = false;
    ZeraFonte();
}

void TZIVoPosPrinter::PularLinhas(int NumLinhas)
{
    GravarLog("PularLinhas(" + QByteArray::number(NumLinhas) + ")");
    ImprimirCmd(fPosPrinterClass->ComandoPuloLinhas(NumLinhas == 0 ? LinhasEntreCupons : NumLinhas));
}

void TZIVoPosPrinter::CortarPapel(bool Parcial)
{
    GravarLog(QByteArray("CortarPapel(") + (Parcial ? "Parcial" : "Total") + ")");
    ImprimirCmd(Parcial ? fPosPrinterClass->Cmd()->CorteParcial : fPosPrinterClass->Cmd()->CorteTotal);
    Dorme(500);
}

void TZIVoPosPrinter::AbrirGaveta(int NumGaveta)
{
    GravarLog("AbrirGaveta");
    ImprimirCmd(fPosPrinterClass->ComandoGaveta(NumGaveta));
    Dorme(500);
}

// ---------------------------------------------------------------- tags

void TZIVoPosPrinter::RetornarTags(QStringList& AStringList, bool IncluiAjuda) const
{
    fTagProcessor->RetornarTags(AStringList, IncluiAjuda);
}

void TZIVoPosPrinter::ImprimirTags()
{
    QStringList linhas;
    RetornarTags(linhas, true);
    // The list stands inside an ignorar_tags block so that the tags are printed by name instead of
    // being carried out; the reset and condensed type come before the block and the cut after it.
    linhas.insert(0, QStringLiteral("</zera><c><ignorar_tags>"));
    linhas << QStringLiteral("</ignorar_tags>") << QStringLiteral("</corte_total>");
    // If LinhasBuffer is above 0 and the list is longer, this assignment already prints it, and
    // the call below finds an empty buffer.
    fBuffer->SetLinhas(linhas);
    Imprimir(QString(), false, true, true, 1);
}

// ---------------------------------------------------------------- heights and page mode

int TZIVoPosPrinter::CalcularAlturaTexto(int ALinhas) const { return ALinhas * (EspacoEntreLinhas + 2); }

int TZIVoPosPrinter::CalcularLinhasAltura(int AAltura) const
{
    // The quotient of two integers with a half is exact, and the default rounding of
    // nearbyint takes a half to the even neighbour.
    return int(std::nearbyint(double(AAltura) / (EspacoEntreLinhas + 2)));
}

int TZIVoPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString& QRCodeData) const
{
    // Each entry is the first length that no longer fits its size, and each size adds 32 dots: 19
    // characters give 248, 20 give 280 and 599 give 696, while 600 raises.
    static const int limites[] = {20, 38, 61, 90, 122, 154, 178, 221, 262, 311, 366, 419, 483, 528, 600};
    const qsizetype l = QRCodeData.size();
    for (int i = 0; i < int(std::size(limites)); ++i)
        if (l < limites[i])
            return 248 + 32 * i;
    throw EPosPrinterException(QStringLiteral("QRCode muito grande"));
}

QString TZIVoPosPrinter::ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) const
{
    // Derives the closing tag from the opening one, working on a copy because replace changes its
    // string: "<mp_topo>" with 120 gives "<mp_topo>120</mp_topo>".
    auto bloco = [](const QString& Tag, int Valor) {
        return Tag + QString::number(Valor) + QString(Tag).replace(u'<', QStringLiteral("</"));
    };
    return bloco(QStringLiteral("<mp_esquerda>"), AEsquerda) + bloco(QStringLiteral("<mp_topo>"), ATopo) +
           bloco(QStringLiteral("<mp_altura>"), AAltura) + bloco(QStringLiteral("<mp_largura>"), ALargura) +
           bloco(QStringLiteral("<mp_espaco>"), EspacoEntreLinhas) + QStringLiteral("</mp_configurar>");
}

// ---------------------------------------------------------------- log

void TZIVoPosPrinter::GravarLog(const QByteArray& AString, bool Traduz, bool AdicionaTempo)
{
    QByteArray linha = Traduz ? TraduzLog(AString) : AString;
    if (OnGravarLog) {
        bool tratado = false;
        // The handler sees the line without the time, even when no log file is set.
        OnGravarLog(linha, tratado);
        if (tratado)
            return;
    }
    if (ArqLOG.isEmpty())
        return;
    if (AdicionaTempo)
        linha = "-- " + Sistema(FormatDateTime(QStringLiteral("dd/mm hh:nn:ss:zzz"), Agora())) + " - " + linha;
    QFile arquivo(CaminhoLocal(ArqLOG));
    // An empty line without a time is written only when the file does not exist yet, so it can
    // start a log but adds no blank lines to one.
    if (linha.isEmpty() && arquivo.exists())
        return;
    // The file is opened and closed for each line; if it cannot be opened the line is dropped, so
    // a logging problem does not stop a print.
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        arquivo.write(linha + "\r\n");
}
