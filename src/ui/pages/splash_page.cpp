/*
 * Shows the start page while the start-up login runs, and stages what appears when. The
 * constructor starts the login and sets two timers; the elements come later from buildElements,
 * reached through the first paint, the reveal, the retry or retryButton(), whichever is first.
 * built_, logoDrawn_ and hidden_ let each of those steps do its work once, however often it is
 * called. Every element sits under an opacity effect that starts at zero and that reveal animates
 * to one.
 */
#include "ui/pages/splash_page.h"
#include "services/navigator.h"

#include "core/l10n/texts_shell.h"
#include "core/statics.h"
#include "services/login_port.h"
#include "ui/images/images_list.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr int kSplashLogoSize = 200;
}  // namespace

SplashPage::SplashPage(ShellContext& ctx, const QVariantMap& params, QWidget* parent)
    : QWidget(parent), ctx_(ctx), params_(params) {
    page::setUp(this, QStringLiteral("splashPage"), page::theme(ctx_));
    runTimers();
}

void SplashPage::buildElements() {
    if (built_) return;
    built_ = true;
    const ThemeManager& theme = page::theme(ctx_);
    const ThemeMetrics& m = theme.metrics;
    const auto& loc = AppLocalizations::current();

    auto* col = page::column(this);
    col->addStretch(1);

    auto* logo = new QLabel(this);
    logo_ = logo;
    logo->setFixedSize(kSplashLogoSize, kSplashLogoSize);  // drawn after the first frame
    logo->setAlignment(Qt::AlignCenter);
    col->addWidget(logo, 0, Qt::AlignHCenter);

    auto* name =
        page::plainLabel(QStringLiteral("Corvello"), this, {.points = m.displayLargePt, .align = Qt::AlignCenter});
    col->addWidget(name, 0, Qt::AlignHCenter);
    auto* localName =
        page::plainLabel(loc.text(texts::productName), this, {.points = m.displayPt, .align = Qt::AlignCenter});
    col->addWidget(localName, 0, Qt::AlignHCenter);

    auto* versionRow = new QWidget(this);
    // Word first, then the number, in the reading order of the language (in
    // English a fixed right-to-left row would read "10.0.9 Version").
    versionRow->setLayoutDirection(loc.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* vr = new QHBoxLayout(versionRow);
    vr->setContentsMargins(0, 0, 0, 0);
    vr->setSpacing(0);
    auto* word = page::plainLabel(loc.text(texts::versionWord) + u' ', versionRow,
                                  {.points = m.headlinePt, .align = Qt::AlignCenter});
    word->setObjectName(QStringLiteral("versionWord"));
    // The digits keep their left-to-right order even when the row itself runs right to left.
    auto* version =
        page::plainLabel(Statics::appVersion(), versionRow, {.points = m.subtitlePt, .align = Qt::AlignCenter});
    version->setObjectName(QStringLiteral("versionNumber"));
    version->setLayoutDirection(Qt::LeftToRight);
    vr->addWidget(word);
    vr->addWidget(version);
    col->addWidget(versionRow, 0, Qt::AlignHCenter);

    auto* bottom = new QWidget(this);
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    progress_ = new BusyIndicator(m.busyPage, theme.busyColor, bottom);
    retry_ = page::button(theme, loc.text(texts::retry), bottom);
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->hide();
    bl->addWidget(progress_, 0, Qt::AlignCenter);
    bl->addWidget(retry_, 0, Qt::AlignCenter);
    col->addWidget(bottom, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(retry_, &QPushButton::clicked, this, &SplashPage::onRetry);

    // The order here, top to bottom, is the index shared by fades_, fadeTimes() and
    // elementOpacity(); a new element needs a place in all three.
    const std::array<QWidget*, 5> elements = {logo, name, localName, versionRow, bottom};
    for (size_t i = 0; i < elements.size(); ++i) {
        fades_[i] = new QGraphicsOpacityEffect(elements[i]);
        fades_[i]->setOpacity(0.0);
        elements[i]->setGraphicsEffect(fades_[i]);
    }
    // Made after the page was shown: shown and placed now, not at the
    // layout's later pass.
    if (isVisible()) {
        // Children made after their parent was shown stay hidden until shown themselves. The retry
        // button was hidden explicitly, so showing its parent does not bring it up.
        for (QWidget* e : elements) e->show();
        col->activate();
    }
}

SplashPage::~SplashPage() { timer1_.stop(); }

// The base class handles the paint first. The logo is queued, so widgets are made after the paint
// event has returned and not inside it. Several paints may queue several calls; drawLogo drops the
// later ones.
bool SplashPage::event(QEvent* e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::Paint && !logoDrawn_)
        QMetaObject::invokeMethod(this, &SplashPage::drawLogo, Qt::QueuedConnection);
    return r;
}

QPushButton* SplashPage::retryButton() {
    buildElements();
    return retry_;
}

void SplashPage::drawLogo() {
    if (logoDrawn_) return;
    buildElements();
    logoDrawn_ = true;
    logo_->setPixmap(imagePixmap(ImagesList::Logo, QSize(kSplashLogoSize, kSplashLogoSize)));
}

void SplashPage::runTimers() {
    authenticate();
    // Not cancelled with the page: a late tick finds the page gone and does nothing.
    QTimer::singleShot(kRetryMs, this, [p = QPointer<SplashPage>(this)] {
        if (p) p->retryDue();
    });
    timer1_.setSingleShot(true);
    timer1_.setInterval(kRevealMs);
    connect(&timer1_, &QTimer::timeout, this, &SplashPage::reveal);
    timer1_.start();
}

void SplashPage::authenticate() {
    ShellContext* ctx = &ctx_;
    // A receiver that throws is ignored, so it cannot break the start-up. With no login present it
    // is started straight away, otherwise it is handed to the login.
    auto startReceiver = [ctx] {
        if (!ctx->initReceiver) return;
        try {
            ctx->initReceiver();
        } catch (...) {
        }
    };
    if (!ctx_.login) {
        startReceiver();
        return;
    }
    const QString guest = params_.value(QStringLiteral("guest")).toString();
    // The presence of the key chooses the guest login, not its value: a "guest" entry with an
    // empty text still takes this path.
    if (params_.contains(QStringLiteral("guest")))
        ctx_.login->authGuest(guest, startReceiver);
    else
        ctx_.login->auth(startReceiver);
}

// Runs once, from the timer or a direct call. drawLogo comes first because it also makes the
// elements, and the animations need their effects in fades_. The fades start together and differ
// only in length, so the logo is fully visible after 200 ms and the last two elements after 950
// ms.
void SplashPage::reveal() {
    if (!hidden_) return;
    hidden_ = false;
    drawLogo();
    const auto times = fadeTimes();
    auto* group = new QParallelAnimationGroup(this);
    for (size_t i = 0; i < fades_.size(); ++i) {
        auto* anim = new QPropertyAnimation(fades_[i], "opacity", group);
        anim->setDuration(times[i]);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        group->addAnimation(anim);
    }
    revealGroup_ = group;
    group->start();
}

// The index runs from 0 to 4; at() throws for anything else.
qreal SplashPage::elementOpacity(int index) const {
    const QGraphicsOpacityEffect* fade = fades_.at(size_t(index));
    return fade ? fade->opacity() : 0.0;  // not made yet: nothing of it shows
}

// The button lies inside the bottom element, so it also stays transparent until reveal has faded
// that element in.
void SplashPage::retryDue() {
    buildElements();
    showRetry_ = true;
    progress_->hide();
    retry_->show();
}

void SplashPage::onRetry() {
    // The same parameters: a guest keeps their guest login on retry.
    if (ctx_.router) ctx_.router->offAllNamed(routes::splash, params_);
}

}  // namespace mahal
