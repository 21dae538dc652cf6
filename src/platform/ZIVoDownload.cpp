/*
 * Fetches one http or https address into a local file with libcurl, blocking the caller until the
 * transfer ends. Download checks the address and target, opens the file, configures a curl handle
 * and runs it. While it runs, curl calls Recebe with each block and Progresso to poll for
 * cancellation, and both reach the same TTransferencia through a void pointer. They report failure
 * by flags, a kept exception or a return value, which Download turns into one exception once the
 * handle is freed.
 */
#include "ZIVoDownload.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>
#include <cmath>
#include <curl/curl.h>
#include <mutex>

namespace {

void IniciaCurl()
{
    // curl_global_init must not race with itself, so components created on several threads share
    // this single call.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer: the file being written and what the events need.
struct TTransferencia {
    TZIVoDownload* Componente = nullptr;
    CURL* Curl = nullptr;
    QSaveFile* Arquivo = nullptr;
    const std::atomic<bool>* Cancelar = nullptr;
    QElapsedTimer Decorrido;
    qint64 Baixados = 0;
    qint64 UltimoMonitor = -1;   // elapsed ms of the last monitor event (-1: none yet)
    qint64 BaixadosMonitor = -1; // bytes of the last monitor event
    bool FalhaGravacao = false;
    qint64 Maximo = 0;  // 0: no cap
    bool Excedeu = false;
    // An exception of an event, kept while curl unwinds (none may cross its C frames).
    std::exception_ptr Excecao;

    // Asks curl for the announced length, which is negative when the server sent none; callers get
    // 0 then. It needs a live handle, so it must run before curl_easy_cleanup.
    qint64 Total() const
    {
        curl_off_t tamanho = -1;
        if (curl_easy_getinfo(Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho) != CURLE_OK || tamanho < 0)
            return 0;
        return qint64(tamanho);
    }

    void Monitor()
    {
        const qint64 ms = Decorrido.elapsed();
        // Recorded even without a handler: Recebe spaces the events by the time, and Download
        // compares the byte count to decide whether a final event is due.
        UltimoMonitor = ms;
        BaixadosMonitor = Baixados;
        if (!Componente->OnHookMonitor)
            return;
        const qint64 total = Total();
        // Average KB/s since the start. The minimum of 1 ms avoids dividing by zero when the first
        // block arrives at once.
        const double velocidade = (double(Baixados) / 1024.0) / (double(std::max<qint64>(ms, 1)) / 1000.0);
        // Stays 0 when the size is unknown. With 3072000 bytes left at 40 KB/s it is 75, reported
        // as Hour 0, Min 1, Sec 75. The ceiling of 359999 s (99:59:59) keeps a very slow start
        // from overflowing the int.
        int restante = 0;
        if (total > Baixados && velocidade > 0)
            restante = int(std::min(std::ceil(double(total - Baixados) / 1024.0 / velocidade), 359999.0));
        Componente->OnHookMonitor(Componente, total, Baixados, velocidade, restante / 3600, (restante / 60) % 60,
                                  restante);
    }
};

// Returning anything but the block's size makes curl stop with a write error, so each early return
// first records its real cause in the transfer.
size_t Recebe(char* Dados, size_t Tamanho, size_t Quantos, void* Contexto)
{
    auto* t = static_cast<TTransferencia*>(Contexto);
    const qint64 n = qint64(Tamanho * Quantos);
    // Tested before writing: with a cap of 1000 and 900 bytes received, a block of 100 is accepted
    // and one of 200 is refused whole.
    if (t->Maximo > 0 && t->Baixados + n > t->Maximo) {
        t->Excedeu = true;
        return 0;
    }
    if (t->Arquivo->write(Dados, n) != n) {
        t->FalhaGravacao = true;
        return 0;
    }
    t->Baixados += n;
    try {
        if (t->Componente->OnHookStatus)
            t->Componente->OnHookStatus(t->Componente, HR_ReadCount, t->Total(), t->Baixados);
        if (t->UltimoMonitor < 0 || t->Decorrido.elapsed() - t->UltimoMonitor >= 250)
            t->Monitor();
    } catch (...) {
        t->Excecao = std::current_exception();
        return 0;
    }
    return size_t(n);
}

int Progresso(void* Contexto, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero makes curl end with CURLE_ABORTED_BY_CALLBACK. curl also calls this while no data
    // arrives, so a stalled transfer can still be cancelled.
    return static_cast<TTransferencia*>(Contexto)->Cancelar->load() ? 1 : 0;
}

// The address without user name and password, for messages.
QString UrlVisivel(const QUrl& Url) { return Url.toDisplayString(QUrl::RemoveUserInfo); }

// A plain file name: not empty, not "." or "..", without separators.
bool NomeSimples(const QString& Nome)
{
    return !Nome.isEmpty() && Nome != QLatin1String(".") && Nome != QLatin1String("..") && !Nome.contains(u'/') &&
           !Nome.contains(u'\\') && !Nome.contains(QChar(0));
}

}  // namespace

TZIVoDownload::TZIVoDownload() { IniciaCurl(); }

TZIVoDownload::~TZIVoDownload() = default;

void TZIVoDownload::Download()
{
    const QUrl url(URL, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw EZIVoDownload(QStringLiteral("Endereço de download inválido: %1").arg(UrlVisivel(url)));
    QString nome = ArquivoDestino;
    if (nome.isEmpty()) {
        nome = url.fileName(QUrl::FullyDecoded);
        // Checked after percent-decoding, so an escaped backslash counts as a separator here.
        if (!NomeSimples(nome))
            throw EZIVoDownload(QStringLiteral("O endereço não termina em um nome de arquivo: %1").arg(UrlVisivel(url)));
    }
    QString pasta = CaminhoLocal(PastaDestino.isEmpty() ? QStringLiteral(".") : PastaDestino);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    if (!QDir().mkpath(pasta))
        throw EZIVoDownload(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    const QString destino = CaminhoLocal(pasta + nome);
    if (FCancelar)
        throw EZIVoDownload(QStringLiteral("Download cancelado: %1").arg(UrlVisivel(url)));

    // QSaveFile writes to a temporary file and discards it on destruction unless committed, so an
    // exception during the transfer leaves an older file at destino intact.
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw EZIVoDownload(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(destino, arquivo.errorString()));

    CURL* curl = curl_easy_init();
    if (!curl)
        throw EZIVoDownload(QStringLiteral("Não foi possível iniciar o download"));
    // Holds pointers to locals and to this object, all of which outlive curl_easy_perform.
    TTransferencia t;
    t.Componente = this;
    t.Curl = curl;
    t.Arquivo = &arquivo;
    t.Cancelar = &FCancelar;
    t.Maximo = std::max<qint64>(0, TamanhoMaximo);
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray proxy = ProxyHost.isEmpty()
                                 ? QByteArray()
                                 : (ProxyHost + (ProxyPort.isEmpty() ? QString() : u':' + ProxyPort)).toUtf8();
    const QByteArray proxyUser = ProxyUser.toUtf8(), proxyPass = ProxyPass.toUtf8();
    // Whole seconds: 90000 gives 90, while 500 would give 0, which turns curl's low-speed check
    // off, hence the minimum of 1.
    const long segundos = std::max(1, TimeOut / 1000);

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The scheme test above sees only the first address; this one holds for every redirect.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Turns HTTP statuses of 400 and above into errors, so a server's error page is not saved as
    // the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, long(std::max(1024, TamanhoBuffer)));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1000, TimeOut)));
    // Below 1 byte per second for segundos counts as stalled. There is no limit on total duration,
    // so a slow but steady download goes on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, segundos);
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());  // "": no proxy, not even the environment's
    if (!proxy.isEmpty() && !proxyUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
    }
    // Refuses a file whose announced size is too large; Recebe enforces the cap when no size is
    // announced.
    if (t.Maximo > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.Maximo));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Recebe);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // curl calls the progress function only with this set to 0, so cancellation depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    // Set only after the checks and setup, so an exception thrown before this point leaves the
    // status and the last downloaded path as they were.
    FStatus = stDownload;
    FArquivoBaixado.clear();
    CURLcode resultado = CURLE_OK;
    try {
        if (OnHookStatus)
            OnHookStatus(this, HR_Connect, 0, 0);
        t.Decorrido.start();
        resultado = curl_easy_perform(curl);
        // Skipped when the last block was already reported. An empty file still gets its event,
        // since BaixadosMonitor starts at -1.
        if (resultado == CURLE_OK && t.BaixadosMonitor != t.Baixados)
            t.Monitor();
        // Fires after a failed transfer too, before the error is raised.
        if (OnHookStatus)
            OnHookStatus(this, HR_Disconnect, t.Total(), t.Baixados);
    } catch (...) {
        curl_easy_cleanup(curl);
        FStatus = stStop;
        throw;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Comes before the result code, which would show a mere write error; the caller gets the
    // handler's own exception type.
    if (t.Excecao) {
        FStatus = stStop;
        std::rethrow_exception(t.Excecao);
    }

    // The order matters: a passed cap and a failed write both reach curl as the same write error,
    // so the flags are tested before the general case. ConfirmaGravacao runs last, only when
    // nothing else failed.
    QString falha;
    if (resultado == CURLE_ABORTED_BY_CALLBACK)
        falha = QStringLiteral("download cancelado");
    else if (t.Excedeu || resultado == CURLE_FILESIZE_EXCEEDED)
        falha = QStringLiteral("o arquivo passa do tamanho máximo de %1 bytes").arg(t.Maximo);
    else if (t.FalhaGravacao)
        falha = QStringLiteral("não foi possível gravar o arquivo %1: %2").arg(destino, arquivo.errorString());
    else if (resultado == CURLE_HTTP_RETURNED_ERROR)
        falha = QStringLiteral("o servidor respondeu HTTP %1").arg(status);
    else if (resultado != CURLE_OK)
        falha = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(resultado)).trimmed();
    else if (!ConfirmaGravacao(arquivo))
        falha = QStringLiteral("não foi possível gravar o arquivo %1: %2").arg(destino, arquivo.errorString());
    if (!falha.isEmpty()) {
        FStatus = stStop;
        throw EZIVoDownload(QStringLiteral("Erro ao baixar %1: %2").arg(UrlVisivel(url), falha));
    }
    // Set before the event so that its handler can read the path; it stays set if the handler
    // throws.
    FArquivoBaixado = destino;
    try {
        if (OnAfterDownload)
            OnAfterDownload(this);
    } catch (...) {
        FStatus = stStop;
        throw;
    }
    FStatus = stStop;
}
