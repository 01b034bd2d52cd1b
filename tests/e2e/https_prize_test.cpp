// The prize list over the real client against a real HTTPS server on 127.0.0.1, with a test CA made here:
// good, failing, redirecting, oversized, stalled and malformed answers each end with the document the
// game's rules give, one diagnostic line per failed download, and the game still running; and the GET
// itself, as the server saw it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "build_settings.hpp"
#include "loopback_http.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/curl_network.hpp"
#include "platform/stage.hpp"
#include "shell/game.hpp"
#include "shell/kambariai.hpp"

namespace morvane {
namespace {

// ---- A certificate authority of the test's own, and server certificates it signs.

struct Key {
    // Each Key makes its own fresh P-256 key pair and frees it at the end. Pass it by reference: a
    // copy would free the same key twice.
    EVP_PKEY* p = EVP_EC_gen("P-256");
    ~Key() { EVP_PKEY_free(p); }
};

// Starts as an empty certificate that makeCert fills in and signs. It owns x, so it too is passed
// by reference.
struct Cert {
    X509* x = X509_new();
    ~Cert() { X509_free(x); }
    std::string pem() const {
        BIO* b = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(b, x);
        char* data = nullptr;
        // data points into the BIO's own buffer, so the string has to be copied out before
        // BIO_free.
        long n = BIO_get_mem_data(b, &data);
        std::string s(data, std::size_t(n));
        BIO_free(b);
        return s;
    }
};

// Returns void because ASSERT_NE needs that; a failed assertion leaves only this function, and
// makeCert carries on. X509_add_ext stores a copy of e, so e is still freed here.
void addExt(X509* x, X509V3_CTX& ctx, int nid, const char* value) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(e, nullptr) << value;
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
}

// Signs cert for key with issuer (itself when null): a CA, or a server for 127.0.0.1 only.
void makeCert(Cert& cert, const Key& key, const char* cn, const Cert* issuer, const Key& issuerKey, long serial) {
    X509* x = cert.x;
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Offsets are in seconds from now: valid since an hour ago, for one more day. The hour back
    // leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key.p);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // The name is copied, so a self-signed certificate must have its CN entry added before this
    // line, or its issuer would stay empty.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer->x) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Tells the extension code whose keys to read. "hash" below is worked out from the subject's
    // public key, so that key is set first; "keyid" copies the issuer's subject key identifier, so
    // the issuer must be a finished CA from the other branch.
    X509V3_set_ctx(&ctx, issuer ? issuer->x : x, x, nullptr, nullptr, 0);
    if (!issuer) {
        addExt(x, ctx, NID_basic_constraints, "critical,CA:TRUE");
        addExt(x, ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExt(x, ctx, NID_subject_key_identifier, "hash");
    } else {
        addExt(x, ctx, NID_basic_constraints, "critical,CA:FALSE");
        // The address is the only alternative name, so a client that reaches the same server as
        // "localhost" finds no match.
        addExt(x, ctx, NID_subject_alt_name, "IP:127.0.0.1");
        addExt(x, ctx, NID_ext_key_usage, "serverAuth");
        addExt(x, ctx, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    ASSERT_GT(X509_sign(x, issuerKey.p, EVP_sha256()), 0);
}

struct Authority {
    Key key;
    Cert cert;
    // Self-signed: with no issuer, the CA's own key does the signing. The members are built before
    // this body runs, so both are ready.
    explicit Authority(const char* cn) { makeCert(cert, key, cn, nullptr, key, 1); }
};

// A key and a certificate signed by ca, with serial 2 as the CA's own is 1. The authority is only
// read during construction; nothing here refers to it later.
struct ServerIdentity {
    Key key;
    Cert cert;
    explicit ServerIdentity(const Authority& ca) { makeCert(cert, key, "127.0.0.1", &ca.cert, ca.key, 2); }
};

// ---- The loopback server over TLS, with a server identity.

class TlsServer {
public:
    using Reply = test::LoopbackHttp::Reply;
    // The callback runs the TLS handshake on a connection's socket through ctx_, which is declared
    // before http_ and so is ready before any connection can arrive.
    TlsServer(const ServerIdentity& id, std::map<std::string, Reply> routes)
        : ctx_(id), http_(std::move(routes), [this](int fd) { return open(fd); }) {}
    // Another host changes only the name the client asks for and checks; port and path still lead
    // to this server.
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(http_.port()) + path;
    }
    std::vector<std::string> requests() const { return http_.requests(); }

private:
    struct Context {
        SSL_CTX* p = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to the certificate and key, so it stays valid even
        // if the identity goes first.
        explicit Context(const ServerIdentity& id) {
            SSL_CTX_use_certificate(p, id.cert.x);
            SSL_CTX_use_PrivateKey(p, id.key.p);
        }
        ~Context() { SSL_CTX_free(p); }
    };
    struct Tls : test::LoopbackHttp::Connection {
        SSL* s;
        explicit Tls(SSL* ssl) : s(ssl) {}
        // Sends the closing TLS message before freeing the session. The socket itself stays open:
        // SSL_set_fd does not hand over its ownership.
        ~Tls() override {
            SSL_shutdown(s);
            SSL_free(s);
        }
        long read(char* buf, std::size_t n) override { return SSL_read(s, buf, int(n)); }
        void write(const std::string& b) override { SSL_write(s, b.data(), int(b.size())); }
    };
    std::unique_ptr<test::LoopbackHttp::Connection> open(int fd) {
        SSL* s = SSL_new(ctx_.p);
        SSL_set_fd(s, fd);
        // A client that rejects the certificate breaks off the handshake, so SSL_accept does not
        // return 1. The session is then freed here and null returned, as no Tls exists to own it.
        if (SSL_accept(s) == 1) return std::make_unique<Tls>(s);
        SSL_free(s);
        return nullptr;
    }
    Context ctx_;  // outlives the server's workers
    test::LoopbackHttp http_;
};

// ---- The game on the headless services, but with the real network.

// Sends the prize file's GET to the server of the case at hand.
class Rewriter final : public Network {
public:
    explicit Rewriter(Network& inner) : inner_(inner) {}
    std::string target;
    void start(RequestId id, const std::string& url, FetchKind kind) override {
        // Only the prize file's address is swapped; other requests pass unchanged. target is read
        // at the moment of the start, so it must be set before the game asks for the file.
        inner_.start(id, url == settings::kPrizeFileUrl ? target : url, kind);
    }
    void cancel(RequestId id) override { inner_.cancel(id); }
    void poll(std::vector<std::pair<RequestId, Download>>& ended) override { inner_.poll(ended); }

private:
    Network& inner_;
};

struct Game {
    // Members are built in declaration order: diagnostics before curl, whose callback appends to
    // it, and the services before the stage that uses them. The comma expression for flow attaches
    // the platform to the stage before the game starts.
    Game(NetworkLimits limits)
        : platform(1, trace, ""),
          curl({}, std::move(limits), [this](const std::string& l) { diagnostics.push_back(l); }),
          net(curl),
          stage(servicesWith(platform, net)),
          flow((platform.attach(stage), startGame(stage, {}))) {}
    // Works on a copy of the platform's services and replaces the network alone; the rest stays
    // headless.
    static Services servicesWith(HeadlessPlatform& p, Network& n) {
        Services s = p.services();
        s.network = &n;
        return s;
    }
    // Enters the prize list afresh and waits, with a generous deadline, for its download to end.
    void enterPrizeListFrom(const std::string& url) {
        net.target = url;
        // After a case the game still stands on frame 25, so it goes to another screen first to
        // make the next call a real entry.
        flow.showScreen(27);
        flow.showScreen(25);
        stage.collectGarbage();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Downloads are delivered only when asked for, so the loop has to keep polling. It also
        // ends at the deadline with the request still running, which is why the caller checks
        // fetching again.
        while (stage.fetching(flow.myLoader.request) && std::chrono::steady_clock::now() < deadline) {
            stage.deliverDownloads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A missing list, slot or field gives a marker text instead of a null access, so the
    // comparison in the test fails with a readable value.
    std::string slot(int n) {
        Clip* list = flow.child("diamonds");
        Clip* s = list ? list->child("mc_" + std::to_string(n)) : nullptr;
        auto* f = s ? s->childAs<TextField>("field1") : nullptr;
        return f ? f->text() : "<no slot>";
    }
    Trace trace;
    HeadlessPlatform platform;
    std::vector<std::string> diagnostics;
    CurlNetwork curl;
    Rewriter net;
    Stage stage;
    kambariai_1& flow;
};

struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const std::string& text) {
        // mkstemp writes the chosen name into this array, so it can't be a string literal. The
        // temporary ofstream closes at the end of its statement, so the text is in the file before
        // the constructor returns.
        char tmpl[] = "/tmp/morvane-ca-XXXXXX";
        int fd = mkstemp(tmpl);
        close(fd);
        path = tmpl;
        std::ofstream(path) << text;
    }
    ~TempFile() { std::filesystem::remove(path); }
};

const char* const kFile =
    "<?xml version='1.0'?><prizes><KORVA_TV_LINKS><link1 id='Gold Gem'>\n  G-1\n</link1>"
    "<link16 id='Grand'>G-16</link16></KORVA_TV_LINKS></prizes>";

TEST(HttpsPrizeFile, EveryAnswerEndsAsTheRulesSayAndTheGameRuns) {
    Authority ca("Morvane Test CA");
    ServerIdentity id(ca);
    Authority stranger("Someone Else's CA");
    ServerIdentity strangerId(stranger);
    // 128 KiB, twice the 64 KiB cap set below; the cap is the 65536 in the expected diagnostics.
    const std::string big(128 << 10, 'x');
    const std::string plainHttp = "http://127.0.0.1:1/prizes.xml";  // refused before any connection
    TlsServer real(id, {
                           {"/prizes.xml", {"HTTP/1.1 200 OK", kFile}},
                           {"/empty", {"HTTP/1.1 200 OK", ""}},
                           {"/broken", {"HTTP/1.1 200 OK", "<prizes><KORVA_TV_LINKS><link1 id='Half'>"}},
                           {"/moved", {"HTTP/1.1 302 Found\r\nLocation: /prizes.xml", ""}},
                           {"/loop", {"HTTP/1.1 302 Found\r\nLocation: /loop", ""}},
                           {"/to-http", {"HTTP/1.1 301 Moved Permanently\r\nLocation: " + plainHttp, ""}},
                           {"/big", {"HTTP/1.1 200 OK", big}},
                           {"/big-unsized", {"HTTP/1.1 200 OK", big, false, false}},
                           {"/stalls", {"HTTP/1.1 200 OK", "<prizes>", true}},
                       });
    // Serves the same good file as the real server, so only the signer of its certificate can make
    // the download fail.
    TlsServer untrusted(strangerId, {{"/prizes.xml", {"HTTP/1.1 200 OK", kFile}}});
    // A bound port that does not listen refuses every connection.
    int closedFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in a is 0, so the system picks a free one and getsockname reads it back. The socket
    // stays open until the test ends, which keeps the port from going to another program.
    bind(closedFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(closedFd, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string refused = "https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/prizes.xml";

    TempFile caFile(ca.cert.pem());
    NetworkLimits limits;
    limits.caFile = caFile.path.string();
    limits.maxTextBytes = 64 << 10;
    limits.totalTimeoutMs = 4000;  // the stalled answer ends here; the others take milliseconds
    Game game(limits);

    struct Case {
        std::string what, url;
        std::string slot1;   // "???": the slots keep their placeholders
        std::string name1;   // prize name 1 of the document afterwards
        const char* reason;  // in the one diagnostic line of a failed download; null: none
    };
    // One game runs through all the cases in order, so the 404 after the success also shows that
    // earlier names don't linger. A malformed or empty body is still a completed download and
    // expects no diagnostic. "/missing" has no route on the server.
    const Case cases[] = {
        {"success", real.url("/prizes.xml"), "Gold Gem", "Gold Gem", nullptr},
        {"404", real.url("/missing"), "???", "", "404"},
        {"redirect", real.url("/moved"), "Gold Gem", "Gold Gem", nullptr},
        {"redirect loop", real.url("/loop"), "???", "", "redirects"},
        {"redirect to plain http", real.url("/to-http"), "???", "", "\"http\" not supported"},
        {"connection refused", refused, "???", "", "Couldn't connect"},
        {"body over the cap", real.url("/big"), "???", "", "over 65536 bytes"},
        {"body over the cap, no length", real.url("/big-unsized"), "???", "", "over 65536 bytes"},
        {"server stalls", real.url("/stalls"), "???", "", "timed out"},
        {"malformed body", real.url("/broken"), "???", "", nullptr},
        {"empty body: an empty document", real.url("/empty"), "", "", nullptr},
        {"certificate of another CA", untrusted.url("/prizes.xml"), "???", "", "local issuer"},
        {"certificate for another name", real.url("/prizes.xml", "localhost"), "???", "", "subject name"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count below covers this download alone.
        game.diagnostics.clear();
        game.enterPrizeListFrom(c.url);
        ASSERT_FALSE(game.stage.fetching(game.flow.myLoader.request)) << c.what << ": still in flight";
        EXPECT_EQ(game.slot(1), c.slot1) << c.what;
        EXPECT_EQ(game.flow.myXML.displayText(1), c.name1) << c.what;
        if (c.reason) {
            // Has to be an ASSERT: the next lines read element 0. The address looked for is the
            // one first asked for, even where the failure came after a redirect.
            ASSERT_EQ(game.diagnostics.size(), 1u) << c.what;
            EXPECT_NE(game.diagnostics[0].find(c.url), std::string::npos) << c.what << ": " << game.diagnostics[0];
            EXPECT_NE(game.diagnostics[0].find(c.reason), std::string::npos) << c.what << ": " << game.diagnostics[0];
        } else {
            // The message after << is evaluated only when the check fails, so element 0 is not
            // read from an empty list.
            EXPECT_TRUE(game.diagnostics.empty()) << c.what << ": " << game.diagnostics[0];
        }
        // The game runs on: frames pass, the list plays, nothing ended it.
        game.stage.runFrames(3);
        EXPECT_EQ(game.flow.currentFrame(), 25) << c.what;
        EXPECT_FALSE(game.platform.exitRequested()) << c.what;
    }
    // kFile has an entry 16, so an empty text here shows that no document from an earlier good
    // answer is left.
    EXPECT_EQ(game.flow.myXML.elementText(16), "") << "the empty document stands last";
    EXPECT_FALSE(game.curl.busy());
    close(closedFd);
}

// The GET of the prize file carries no header of the game's own: what HTTP needs (Host) and libcurl's own
// Accept, nothing that names the game.
TEST(HttpsPrizeFile, TheGetCarriesNoHeaderOfTheGamesOwn) {
    Authority ca("Morvane Test CA");
    ServerIdentity id(ca);
    TlsServer server(id, {{"/prizes.xml", {"HTTP/1.1 200 OK", kFile}}});
    TempFile caFile(ca.cert.pem());
    NetworkLimits limits;
    limits.caFile = caFile.path.string();
    Game game(limits);
    game.enterPrizeListFrom(server.url("/prizes.xml"));
    ASSERT_EQ(game.flow.myXML.displayText(1), "Gold Gem");
    std::vector<std::string> requests = server.requests();
    // Exactly one request: the file is fetched once per entry to the list.
    ASSERT_EQ(requests.size(), 1u);
    std::istringstream head(requests[0]);
    std::string line;
    std::getline(head, line);
    // getline removes the line feed only, so the carriage return of the HTTP line ending is part
    // of the expected text.
    EXPECT_EQ(line, "GET /prizes.xml HTTP/1.1\r");
    std::set<std::string> names;
    while (std::getline(head, line)) names.insert(line.substr(0, line.find(':')));
    EXPECT_EQ(names, (std::set<std::string>{"Host", "Accept"})) << requests[0];
}

}  // namespace
}  // namespace morvane
