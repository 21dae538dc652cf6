#include "UAtualizacao.h"

#include "ArquivoSeguro.h"
#include "Aplicacao.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "ParametrosConexao.h"
#include "Relogio.h"
#include "Telas.h"
#include "UDataModule.h"
#include "ZIVoDownload.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>
#include <archive.h>
#include <archive_entry.h>
#include <cassert>
#include <filesystem>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <optional>

namespace {

const QString cPastaProduto = QStringLiteral("C:\\QuellvarPDV\\");
const QString cVersaoInstalada = QStringLiteral("Atualiza.dll");
const QString cRelacao = QStringLiteral("Relacao.txt");
const QString cPacote = QStringLiteral("AtualizacaoPDV.rar");
// Inside the update folder, so that unpacking writes nowhere else.
const QString cPreparacao = QStringLiteral(".descompactando");
const QString cFalha = QStringLiteral("Falha na Atualização: ");
const QString cDataInicial = QStringLiteral("01/01/1839");
// Caps on what comes from the update server: the version list and its signature, the
// package, each file unpacked from it and all of them together.
constexpr qint64 cMaximoLista = 64 * 1024;
constexpr qint64 cMaximoPacote = 512LL * 1024 * 1024;
constexpr qint64 cMaximoEntrada = 512LL * 1024 * 1024;
constexpr qint64 cMaximoDescompactado = 1024LL * 1024 * 1024;

// The update folder, ending with '/'.
QString PastaAtualizacao() { return CaminhoLocal(cPastaProduto + QStringLiteral("Atualizacao\\")); }
QString ArquivoVersaoInstalada() { return CaminhoLocal(cPastaProduto + cVersaoInstalada); }
QString ArquivoRelacao() { return CaminhoLocal(PastaAtualizacao() + cRelacao); }

// The text of a file of the update: UTF-8 when its bytes are UTF-8, else Windows-1252.
QString TextoDe(const QByteArray& Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(Bytes);
    return utf8.hasError() ? DecodificaPagina(Bytes, cpSistema) : texto;
}

QByteArray LeBytes(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("não foi possível ler %1").arg(Arquivo));
    return f.readAll();
}

// The lines of a text, without their line ends.
QStringList Linhas(const QByteArray& Bytes)
{
    QStringList linhas = TextoDe(Bytes).split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return linhas;
}

QStringList LeLinhas(const QString& Arquivo) { return Linhas(LeBytes(Arquivo)); }

// The fields of the first line, split at '|' and trimmed.
QStringList CamposPrimeiraLinha(const QStringList& Linhas)
{
    QStringList campos = Linhas.value(0).split(u'|');
    for (QString& c : campos)
        c = c.trimmed();
    return campos;
}

// A date "dd/mm/yyyy" of the update files (Brazilian format, whatever the machine's locale).
QDate Data(const QString& Texto) { return StrToDate(Texto, FormatoBrasil()); }

// The installed version's date: the first field of Atualiza.dll's first line.
QDate DataInstalada() { return Data(CamposPrimeiraLinha(LeLinhas(ArquivoVersaoInstalada())).value(0)); }

void GravaTexto(const QString& Arquivo, const QString& Texto)
{
    QDir().mkpath(QFileInfo(Arquivo).absolutePath());
    QSaveFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(CodificaPagina(Texto, cpSistema)) < 0 || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("não foi possível gravar %1").arg(Arquivo));
    SincronizaPasta(Arquivo);
}

// A relative path of a package entry or of Relacao.txt, in its parts: false for an
// absolute path (also "C:..." or "\..."), a ".." part, or no name at all.
bool CaminhoRelativo(const QString& Nome, QStringList& Partes)
{
    QString p = Nome;
    p.replace(u'\\', u'/');
    if (p.startsWith(u'/') || (p.size() >= 2 && p[1] == u':') || p.contains(QChar(0)))
        return false;
    Partes.clear();
    for (const QString& parte : p.split(u'/', Qt::SkipEmptyParts)) {
        if (parte == QLatin1String(".."))
            return false;
        if (parte != QLatin1String("."))
            Partes << parte;
    }
    return !Partes.isEmpty();
}

// Shows Texto in the sale screen's update notice, on the GUI thread (queued from any thread).
// Visivel: show or hide it as well.
void NoLabel6(const QString& Texto, std::optional<bool> Visivel)
{
    QMetaObject::invokeMethod(
        qApp,
        Protegido([Texto, Visivel] {
            assert(QThread::currentThread() == qApp->thread());
            if (FCaixa)
                TelaVenda::AvisoAtualizacao(Texto, Visivel);
        }),
        Qt::QueuedConnection);
}

// Checks Assinatura (Signature format above) of Dados with the PEM public key in ArquivoChave.
void VerificaAssinatura(const QByteArray& Dados, const QByteArray& Assinatura, const QString& ArquivoChave)
{
    if (ArquivoChave.isEmpty())
        throw Exception(QStringLiteral("chave pública não configurada ([ATUALIZACAO] CHAVEPUBLICA)"));
    const QByteArray pem = LeBytes(CaminhoLocal(ArquivoChave));
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    // No pass phrase is ever asked for.
    EVP_PKEY* chave = bio ? PEM_read_bio_PUBKEY(bio, nullptr, [](char*, int, int, void*) { return 0; }, nullptr) : nullptr;
    BIO_free(bio);
    bool valida = false;
    if (chave) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        valida = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, chave) == 1 &&
                 EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(Assinatura.constData()),
                                  size_t(Assinatura.size()), reinterpret_cast<const unsigned char*>(Dados.constData()),
                                  size_t(Dados.size())) == 1;
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(chave);
    }
    ERR_clear_error();
    if (!chave)
        throw Exception(QStringLiteral("chave pública inválida: %1").arg(ArquivoChave));
    if (!valida)
        throw Exception(QStringLiteral("assinatura da lista de versões inválida"));
}

QByteArray Sha256(const QString& Arquivo)
{
    QFile f(Arquivo);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        throw Exception(QStringLiteral("não foi possível ler %1").arg(Arquivo));
    return h.result().toHex();
}

// Unpacks the package (zip, rar, 7z or tar) into Pasta (which exists and is empty).
// Only plain files and folders below Pasta; any other entry refuses the package.
void ExtraiPacote(const QString& Pacote, const QString& Pasta)
{
    struct TLeitor {
        archive* a = archive_read_new();
        ~TLeitor() { archive_read_free(a); }
    } leitor;
    archive* a = leitor.a;
    // Archive formats only (not mtree, whose entries may name files of this computer).
    archive_read_support_format_zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_filter_all(a);
    const auto erro = [a](const QString& Contexto) {
        const char* texto = archive_error_string(a);
        return Exception(Contexto + (texto ? QStringLiteral(": ") + QString::fromUtf8(texto) : QString()));
    };
    if (archive_read_open_filename(a, QFile::encodeName(Pacote).constData(), 65536) != ARCHIVE_OK)
        throw erro(QStringLiteral("pacote ilegível"));
    archive_entry* entrada = nullptr;
    qint64 totalDescompactado = 0;
    for (;;) {
        const int r = archive_read_next_header(a, &entrada);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            throw erro(QStringLiteral("erro ao descompactar o pacote"));
        const char* utf8 = archive_entry_pathname_utf8(entrada);
        const char* bruto = archive_entry_pathname(entrada);
        const QString nome = utf8 ? QString::fromUtf8(utf8) : bruto ? DecodificaPagina(bruto, cpSistema) : QString();
        QStringList partes;
        if (!CaminhoRelativo(nome, partes))
            throw Exception(QStringLiteral("o pacote contém um caminho recusado: %1").arg(nome));
        const QString destino = Pasta + partes.join(u'/');
        const mode_t tipo = archive_entry_filetype(entrada);
        if (archive_entry_hardlink(entrada) || (tipo != AE_IFREG && tipo != AE_IFDIR))
            throw Exception(QStringLiteral("o pacote contém uma entrada que não é arquivo nem pasta: %1").arg(nome));
        if (tipo == AE_IFDIR) {
            if (!QDir().mkpath(destino))
                throw Exception(QStringLiteral("não foi possível criar a pasta %1").arg(destino));
            continue;
        }
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QFile f(destino);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("não foi possível gravar %1").arg(destino));
        const void* bloco = nullptr;
        size_t tamanho = 0;
        la_int64_t posicao = 0;
        for (;;) {
            const int rd = archive_read_data_block(a, &bloco, &tamanho, &posicao);
            if (rd == ARCHIVE_EOF)
                break;
            if (rd < ARCHIVE_WARN)
                throw erro(QStringLiteral("erro ao descompactar %1").arg(nome));
            // The entry's end (a block may come at an offset: a sparse file counts whole)
            // and the bytes written so far, against the caps.
            totalDescompactado += qint64(tamanho);
            if (posicao < 0 || posicao + qint64(tamanho) > cMaximoEntrada)
                throw Exception(QStringLiteral("o arquivo %1 do pacote passa do tamanho máximo de %2 bytes")
                                    .arg(nome)
                                    .arg(cMaximoEntrada));
            if (totalDescompactado > cMaximoDescompactado)
                throw Exception(QStringLiteral("o pacote descompactado passa do tamanho máximo de %1 bytes")
                                    .arg(cMaximoDescompactado));
            if (!f.seek(posicao) || f.write(static_cast<const char*>(bloco), qint64(tamanho)) != qint64(tamanho))
                throw Exception(QStringLiteral("não foi possível gravar %1").arg(destino));
        }
        if (!f.flush())
            throw Exception(QStringLiteral("não foi possível gravar %1").arg(destino));
        f.close();
        const bool executavel = archive_entry_perm(entrada) & 0111;
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
                                           (executavel ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                                       : QFileDevice::Permissions()));
    }
}

// Syncs the folders under Pasta, Pasta's own included, and with Arquivos their files too.
void SincronizaArvore(const QString& Pasta, bool Arquivos = true)
{
    QDirIterator it(Pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo i(it.next());
        if (i.isSymLink())
            continue;
        if (i.isDir())
            SincronizaPasta(i.absoluteFilePath() + QStringLiteral("/."));
        else if (Arquivos)
            SincronizaArquivo(i.absoluteFilePath());
    }
    SincronizaPasta(QDir(Pasta).absolutePath() + QStringLiteral("/."));
}

// Moves Item into Destino (a file over an older one, a folder merged into an existing one).
void MoveItem(const QFileInfo& Item, const QString& Destino)
{
    std::error_code erro;
    if (Item.isDir() && !Item.isSymLink()) {
        if (!QDir().mkpath(Destino))
            throw Exception(QStringLiteral("não foi possível criar a pasta %1").arg(Destino));
        const QDir origem(Item.absoluteFilePath());
        for (const QFileInfo& i : origem.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            MoveItem(i, Destino + u'/' + i.fileName());
        return;
    }
    std::filesystem::rename(QFile::encodeName(Item.absoluteFilePath()).toStdString(),
                            QFile::encodeName(Destino).toStdString(), erro);
    if (erro)
        throw Exception(QStringLiteral("não foi possível mover %1: %2").arg(Destino, QString::fromStdString(erro.message())));
}

bool EhRelacao(const QFileInfo& Item) { return Item.fileName().compare(cRelacao, Qt::CaseInsensitive) == 0; }

// Unpacks the package into the staging folder, then moves everything into the
// update folder, Relacao.txt last.
void Descompacta(const QString& Pacote, const QString& Pasta)
{
    const QString preparacao = Pasta + cPreparacao + u'/';
    QDir(preparacao).removeRecursively();
    if (!QDir().mkpath(preparacao))
        throw Exception(QStringLiteral("não foi possível criar a pasta %1").arg(preparacao));
    ExtraiPacote(Pacote, preparacao);
    // Every unpacked file on disk before any of them moves, and every moved name before
    // Relacao.txt, which says the update is complete, comes in.
    SincronizaArvore(preparacao);
    const QFileInfoList itens =
        QDir(preparacao).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& i : itens)
        if (!EhRelacao(i))
            MoveItem(i, Pasta + i.fileName());
    SincronizaArvore(Pasta, false);
    for (const QFileInfo& i : itens)
        if (EhRelacao(i))
            MoveItem(i, Pasta + i.fileName());
    SincronizaPasta(Pasta + cRelacao);
    QDir(preparacao).removeRecursively();
}

// Empties the update folder of everything in it, files and folders (a link is removed,
// never followed), so that only the package about to be unpacked can be installed.
void EsvaziaPasta(const QString& Pasta)
{
    const QDir pasta(Pasta);
    for (const QFileInfo& i : pasta.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (i.isDir() && !i.isSymLink())
            QDir(i.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(i.absoluteFilePath());
    }
    if (!pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        throw Exception(QStringLiteral("não foi possível esvaziar a pasta %1").arg(Pasta));
}

// What a failed run leaves: no staging folder, no package, no Relacao.txt (in any case).
void LimpaFalha(const QString& Pasta)
{
    QDir(Pasta + cPreparacao).removeRecursively();
    for (const QFileInfo& i : QDir(Pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (EhRelacao(i) || i.fileName().compare(cPacote, Qt::CaseInsensitive) == 0)
            QFile::remove(i.absoluteFilePath());
}

QPointer<Atualizacao> gAtualizacao;

}  // namespace

Atualizacao::Atualizacao() : FDownload(FDataModule ? &FDataModule->fZIVoDownload : nullptr)
{
    assert(QThread::currentThread() == qApp->thread());
    gAtualizacao = this;
    if (FDownload)
        FDownload->Cancela(false);
    Liga(this, &QThread::finished, this, &QObject::deleteLater);
}

Atualizacao::~Atualizacao() = default;

bool Atualizacao::EmExecucao() { return !gAtualizacao.isNull(); }

void Atualizacao::Encerra()
{
    if (!gAtualizacao)
        return;
    if (gAtualizacao->FDownload)
        gAtualizacao->FDownload->Cancela();
    gAtualizacao->wait();
}

void Atualizacao::run() { Execute(); }

void Atualizacao::Execute()
{
    if (!FDownload)
        return;
    const TIniFile ini(ParametrosConexao::ArquivoIni());
    QString servidor = ini.ReadString(QStringLiteral("ATUALIZACAO"), QStringLiteral("SERVIDOR")).trimmed();
    while (servidor.endsWith(u'/'))
        servidor.chop(1);
    if (servidor.isEmpty())
        return;
    const QString chave = ini.ReadString(QStringLiteral("ATUALIZACAO"), QStringLiteral("CHAVEPUBLICA")).trimmed();
    const QString pasta = PastaAtualizacao();
    TZIVoDownload& d = *FDownload;
    // The component is the data module's: its cap does not outlive this run.
    struct TRestauraMaximo {
        TZIVoDownload& d;
        ~TRestauraMaximo() { d.TamanhoMaximo = 0; }
    } restauraMaximo{d};
    try {
        d.Protocolo = protHTTP;
        d.TamanhoBuffer = 65536;
        d.ProxyHost.clear();
        d.ProxyPort.clear();
        d.ProxyUser.clear();
        d.ProxyPass.clear();
        d.PastaDestino = pasta;
        d.ArquivoDestino.clear();
        d.TamanhoMaximo = cMaximoLista;

        // The version list, verified before it is used.
        d.URL = servidor + QStringLiteral("/Instalador/atuPDV.txt");
        d.Download();
        const QByteArray lista = LeBytes(d.ArquivoBaixado());
        d.URL = servidor + QStringLiteral("/Instalador/atuPDV.txt.sig");
        d.Download();
        VerificaAssinatura(lista, LeBytes(d.ArquivoBaixado()), chave);

        // The bytes verified, not the file read again.
        const QStringList campos = CamposPrimeiraLinha(Linhas(lista));
        const QDate dataServidor = Data(campos.value(0));
        if (!(DataInstalada() < dataServidor))
            return;
        const QByteArray resumo = campos.value(1).toLatin1().toLower();
        if (resumo.size() != 64 || QByteArray::fromHex(resumo).toHex() != resumo)
            throw Exception(QStringLiteral("a lista de versões não traz o SHA-256 do pacote"));

        EsvaziaPasta(pasta);

        d.URL = servidor + QStringLiteral("/Instalador/AtualizacaoPDV.rar");
        d.TamanhoMaximo = cMaximoPacote;
        d.Download();
        const QString pacote = d.ArquivoBaixado();
        if (Sha256(pacote) != resumo)
            throw Exception(QStringLiteral("o pacote baixado não confere com a lista de versões"));
        Descompacta(pacote, pasta);

        QMetaObject::invokeMethod(
            qApp,
            Protegido([] {
                assert(QThread::currentThread() == qApp->thread());
                gTempoAtualizacao = QTime(0, 59, 0);
                if (FCaixa)
                    TelaVenda::ReiniciaTimerAtualizacao();
            }),
            Qt::QueuedConnection);
    } catch (...) {
        const QString motivo = TAplicacao::MensagemDe(std::current_exception());
        LimpaFalha(pasta);
        NoLabel6(cFalha + motivo, true);
    }
}

bool TFDataModule::VerificaAtualizacao()
{
    try {
        const QString versao = ArquivoVersaoInstalada();
        if (!QFileInfo::exists(versao))
            GravaTexto(versao, cDataInicial + QStringLiteral("\r\n"));
        const QDate instalada = DataInstalada();
        const QString relacao = ArquivoRelacao();
        if (!QFileInfo(relacao).isFile())
            return false;
        const QStringList campos = CamposPrimeiraLinha(LeLinhas(relacao));
        if (campos.size() < 2)
            return false;
        return instalada < Data(campos[1]);
    } catch (...) {
        return false;
    }
}

void TFDataModule::fZIVoDownloadHookStatus(TZIVoDownload* Sender, TZIVoHookReason Reason, qint64 BytesToDownload,
                                           qint64 BytesDownloaded)
{
    if (Reason == HR_ReadCount)
        NoLabel6(QStringLiteral("Baixando..."), true);
}

void TFDataModule::fZIVoDownloadHookMonitor(TZIVoDownload* Sender, qint64 BytesToDownload, qint64 BytesDownloaded,
                                            double AverageSpeed, int Hour, int Min, int Sec)
{
    const QString kb = QStringLiteral("###,###,##0");
    NoLabel6(QStringLiteral("Baixando Atualização: ") + FormatFloat(kb, double(BytesDownloaded / 1024)) +
                 QStringLiteral(" / ") + FormatFloat(kb, double(BytesToDownload / 1024)) + QStringLiteral(" KB  -  ") +
                 FormatFloat(QStringLiteral("0.00"), AverageSpeed) + QStringLiteral(" KB/s  -  ") +
                 QString::asprintf("%.2d:%.2d:%.2d", Sec / 3600, (Sec / 60) % 60, Sec % 60),
             std::nullopt);
}

void TFDataModule::fZIVoDownloadAfterDownload(TZIVoDownload* Sender)
{
    if (Sender->Status() == stDownload)
        NoLabel6(QString(), false);
}

namespace {

const QString cExecutavel = QStringLiteral("QuellvarPDV.exe");
const QString cExecutavelNovo = QStringLiteral("QuellvarPDV_New.exe");

QString PastaProduto() { return CaminhoLocal(cPastaProduto); }

// The path without "." and ".." parts and without a trailing '/'.
QString Limpo(const QString& Caminho) { return QDir::cleanPath(Caminho); }

// True when Arquivo lies below Pasta, also once the links of its folder are followed.
bool DentroDe(const QString& Arquivo, const QString& Pasta)
{
    const QString pasta = Limpo(Pasta) + u'/';
    if (!Limpo(Arquivo).startsWith(pasta))
        return false;
    const QFileInfo pai(QFileInfo(Arquivo).absolutePath());
    const QString real = QFileInfo(Pasta).canonicalFilePath();
    return !pai.exists() || real.isEmpty() || (pai.canonicalFilePath() + u'/').startsWith(real + u'/');
}

// Moves the files of Pasta out of the way: the folder made when missing, its files removed.
void EsvaziaAnteriores(const QString& Pasta)
{
    if (!QDir().mkpath(Pasta))
        throw Exception(QStringLiteral("não foi possível criar a pasta %1").arg(Pasta));
    for (const QFileInfo& i : QDir(Pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(i.absoluteFilePath());
}

// A text as one single-quoted word of the POSIX shell.
QString Aspas(const QString& Texto)
{
    return u'\'' + QString(Texto).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

}  // namespace

bool InstalaAtualizacao()
{
    const QString pasta = PastaAtualizacao();
    const QStringList linhas = LeLinhas(ArquivoRelacao());
    const QStringList campos = CamposPrimeiraLinha(linhas);
    if (campos.size() < 2)
        throw Exception(QStringLiteral("Relacao.txt sem a data do pacote"));
    const QString data = campos[1];
    Data(data);
    const QString produto = PastaProduto();
    const QString anteriores = CaminhoLocal(cPastaProduto + QStringLiteral("Anteriores\\"));

    struct TCopia {
        QString Origem, Destino, Temporario;
        bool Executavel = false;
    };
    QList<TCopia> copias;
    QSet<QString> listados;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        // "name|destination"; a bare name goes to the same place in the program folder.
        const qsizetype barra = linhas[i].indexOf(u'|');
        const QString nome = (barra < 0 ? linhas[i] : linhas[i].left(barra)).trimmed();
        const QString destino = barra < 0 ? QString() : linhas[i].mid(barra + 1).trimmed();
        if (nome.isEmpty())
            continue;
        QStringList partes;
        if (!CaminhoRelativo(nome, partes))
            throw Exception(QStringLiteral("nome de arquivo recusado em Relacao.txt: %1").arg(nome));
        const QString relativo = partes.join(u'/');
        TCopia c;
        c.Origem = CaminhoLocal(pasta + relativo);
        if (!QFileInfo(c.Origem).isFile())
            throw Exception(QStringLiteral("arquivo da atualização não encontrado: %1").arg(nome));
        c.Executavel = relativo.compare(cExecutavel, Qt::CaseInsensitive) == 0;
        if (c.Executavel) {
            c.Destino = produto + cExecutavelNovo;
        } else if (destino.isEmpty()) {
            c.Destino = CaminhoLocal(PastaPrograma() + relativo);
        } else {
            c.Destino = Limpo(CaminhoLocal(destino));
            // Only the product's own folder is written.
            if (!DentroDe(c.Destino, produto) || DentroDe(c.Destino, pasta) || DentroDe(c.Destino, anteriores)) {
                qWarning().noquote() << "Atualização: destino recusado, fora da pasta do produto:" << destino;
                continue;
            }
        }
        if (listados.contains(c.Destino))
            continue;
        listados.insert(c.Destino);
        c.Temporario = c.Destino + QStringLiteral(".atualizacao");
        copias << c;
    }

    EsvaziaAnteriores(anteriores);
    Dorme(250);

    // Every new file copied under a temporary name first: a failure leaves the old version whole.
    const auto removeTemporarios = [&copias] {
        for (const TCopia& c : copias)
            QFile::remove(c.Temporario);
    };
    for (const TCopia& c : copias) {
        QDir().mkpath(QFileInfo(c.Destino).absolutePath());
        QFile::remove(c.Temporario);
        if (!QFile::copy(c.Origem, c.Temporario)) {
            removeTemporarios();
            throw Exception(QStringLiteral("não foi possível copiar %1").arg(c.Destino));
        }
        if (c.Executavel)
            QFile::setPermissions(c.Temporario, QFile::permissions(c.Origem) | QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        else if (QFileInfo::exists(c.Destino))
            QFile::setPermissions(c.Temporario, QFile::permissions(c.Destino));
        // Each new file whole on disk before any rename.
        if (!SincronizaArquivo(c.Temporario)) {
            removeTemporarios();
            throw Exception(QStringLiteral("não foi possível gravar %1").arg(c.Destino));
        }
    }
    bool executavel = false;
    for (const TCopia& c : copias) {
        if (c.Executavel) {
            // An executable left by an earlier installation is not the one of this package.
            QFile::remove(c.Destino);
        } else if (QFileInfo::exists(c.Destino)) {
            // The old file is kept in "Anteriores".
            const QString guardado = anteriores + QFileInfo(c.Destino).fileName();
            QFile::remove(guardado);
            if (!QFile::rename(c.Destino, guardado))
                qWarning().noquote() << "Atualização: não foi possível guardar" << c.Destino;
        }
        Dorme(50);
        // A copy never overwrites: a file still in the way keeps its place.
        if (QFileInfo::exists(c.Destino) || !QFile::rename(c.Temporario, c.Destino)) {
            qWarning().noquote() << "Atualização: não instalado, o destino existe:" << c.Destino;
            QFile::remove(c.Temporario);
            continue;
        }
        SincronizaPasta(c.Destino);
        executavel = executavel || c.Executavel;
    }

    // The new version date, the rest of the file as it was.
    const QString versao = ArquivoVersaoInstalada();
    QStringList conteudo = QFileInfo::exists(versao) ? LeLinhas(versao) : QStringList();
    if (!conteudo.isEmpty() && conteudo.last().isEmpty())
        conteudo.removeLast();
    if (conteudo.isEmpty())
        conteudo << data;
    else
        conteudo[0] = data;
    GravaTexto(versao, conteudo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return executavel;
}

QString GravaScriptAtualizacao(const QString& Integrador, bool NovoExecutavel)
{
    const QString produto = Limpo(PastaProduto());
    QStringList l;
    l << QStringLiteral("#!/bin/sh")
      << QStringLiteral("# Written by the program when it installs an update: restarts it on its new version.")
      << QStringLiteral("cd ") + Aspas(produto) + QStringLiteral(" || exit 1")
      << QStringLiteral("# Stops every process whose executable has exactly this name.")
      << QStringLiteral("para() {")
      << QStringLiteral("  for p in /proc/[0-9]*; do")
      << QStringLiteral("    e=$(readlink \"$p/exe\" 2>/dev/null) || continue")
      << QStringLiteral("    [ \"${e##*/}\" = \"$1\" ] && kill \"${p#/proc/}\" 2>/dev/null")
      << QStringLiteral("  done")
      << QStringLiteral("}");
    if (!Integrador.isEmpty())
        l << QStringLiteral("para ") + Aspas(Integrador);
    l << QStringLiteral("para ") + Aspas(cExecutavel) << QStringLiteral("sleep 3");
    if (NovoExecutavel)
        l << QStringLiteral("mv -f ") + Aspas(cExecutavelNovo) + u' ' + Aspas(cExecutavel);
    l << QStringLiteral("exec ./") + cExecutavel;
    const QString arquivo = produto + QStringLiteral("/Execute.sh");
    const QByteArray bytes = (l.join(u'\n') + u'\n').toUtf8();
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther) ||
        !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("não foi possível gravar %1").arg(arquivo));
    return arquivo;
}
