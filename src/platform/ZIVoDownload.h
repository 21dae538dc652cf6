#pragma once

#include "Exception.h"

#include <QString>
#include <atomic>
#include <functional>

// A download that failed (connection, HTTP status, time-out, short transfer, a file
// larger than the cap, the file could not be written, or cancelled).
class EZIVoDownload : public Exception {
public:
    using Exception::Exception;
};

// Protocols the download speaks (HTTP stands for http:// and https:// URLs).
enum TZIVoDownloadProtocolo { protHTTP };
// Stopped, or a download running.
enum TZIVoDownloadStatus { stStop, stDownload };
// Why the status event fires: before connecting, after each block of bytes read,
// after the transfer ended.
enum TZIVoHookReason { HR_Connect, HR_ReadCount, HR_Disconnect };

// The download component: fetches URL into a file of PastaDestino, synchronously,
// reporting progress through its events on the thread that called Download.
// HTTPS peers are verified against the system's certificate authorities.
// The file appears only complete: a failed or short transfer leaves the folder as
// it was (an older file of the same name included).
class TZIVoDownload {
public:
    TZIVoDownload();
    ~TZIVoDownload();
    TZIVoDownload(const TZIVoDownload&) = delete;
    TZIVoDownload& operator=(const TZIVoDownload&) = delete;

    TZIVoDownloadProtocolo Protocolo = protHTTP;
    // Receive buffer, in bytes.
    int TamanhoBuffer = 65536;
    // Milliseconds allowed to connect; a transfer that receives nothing for this
    // long fails as well.
    int TimeOut = 90000;
    // HTTP proxy; empty host: no proxy (the environment's proxy settings are not used).
    QString ProxyHost;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;
    // Folder of the downloaded file (a path for CaminhoLocal; created when missing).
    QString PastaDestino;
    // Name of the downloaded file; empty: the last segment of the URL's path, which
    // must then be a plain file name.
    QString ArquivoDestino;
    // http:// or https:// address of the file.
    QString URL;
    // Largest file accepted, in bytes (0: no cap). A larger one fails as soon as the
    // server announces its size, or when the bytes received pass the cap.
    qint64 TamanhoMaximo = 0;

    // Status changes: (Sender, Reason, BytesToDownload, BytesDownloaded);
    // BytesToDownload is 0 while the size is unknown.
    std::function<void(TZIVoDownload* Sender, TZIVoHookReason Reason, qint64 BytesToDownload, qint64 BytesDownloaded)>
        OnHookStatus;
    // Progress, on the first block read, then at most every quarter second and at the
    // end: bytes, the average speed in KB/s since the start, and the estimated time
    // left: Sec its total in seconds, Hour and Min its whole hours and minutes.
    std::function<void(TZIVoDownload* Sender, qint64 BytesToDownload, qint64 BytesDownloaded, double AverageSpeed,
                       int Hour, int Min, int Sec)>
        OnHookMonitor;
    // After a complete download, while Status() is still stDownload.
    std::function<void(TZIVoDownload* Sender)> OnAfterDownload;

    TZIVoDownloadStatus Status() const { return FStatus; }
    // Local path of the file of the last complete download.
    QString ArquivoBaixado() const { return FArquivoBaixado; }

    // Downloads URL; raises EZIVoDownload on failure.
    void Download();
    // Cancels (from any thread): the running download fails at its next block or
    // second, and every later one at once until Cancela(false).
    void Cancela(bool Cancelar = true) { FCancelar = Cancelar; }

private:
    TZIVoDownloadStatus FStatus = stStop;
    QString FArquivoBaixado;
    std::atomic<bool> FCancelar{false};
};
