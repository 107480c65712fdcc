// The album's web book: turns the pages composed by the album program, runs the slide show and
// shows either photo of the page enlarged, with the program's keys. Every text that comes from
// the album (file names, messages) is set as text or as a URL, never as markup.
(function () {
    'use strict';

    var kSlideIntervalMs = 5000;
    var kSwipeMinPx = 40;

    var album = window.mrlAlbum;
    var stage = document.getElementById('stage');
    var pageImage = document.getElementById('page');
    var notice = document.getElementById('notice');
    var toolbar = document.getElementById('toolbar');
    var statusLabel = document.getElementById('status');
    var sizesLabel = document.getElementById('sizes');
    var enlarged = document.getElementById('enlarged');
    var photo = document.getElementById('photo');
    var buttons = {};
    ['first', 'prev', 'next', 'last', 'slide', 'fullLeft', 'fullRight'].forEach(function (id) {
        buttons[id] = document.getElementById(id);
    });

    var currentPage = 0; // the photo-list position of the page's left photo, always even
    var slideTimer = null;
    var scale = 1;
    var preloaded = [];

    function photoCount() {
        return album.photoCount;
    }

    function lastPagePosition() {
        var count = photoCount();
        return count % 2 === 0 ? count - 2 : count - 1;
    }

    function pageStatusText() {
        var count = photoCount();
        return ' Количество фоток: ' + count + '; страница ' + (currentPage / 2 + 1) + ' из ' +
            Math.floor((count + 1) / 2) + ' ';
    }

    function showNotice(text) {
        pageImage.hidden = true;
        notice.hidden = false;
        notice.textContent = text;
    }

    // The page's width in CSS pixels when fitted, for choosing the page image that is sharp at
    // the screen's pixel density.
    function fittedWidth() {
        return Math.max(1, Math.round(album.pageWidth * scale));
    }

    function setSources(image, page) {
        image.sizes = fittedWidth() + 'px';
        image.srcset = page.image + ' ' + album.pageWidth + 'w, ' + page.image2x + ' ' +
            (2 * album.pageWidth) + 'w';
        image.src = page.image;
    }

    function preloadAround() {
        preloaded = [];
        [currentPage + 2, currentPage - 2, 0].forEach(function (position) {
            var page = album.pages[position / 2];
            if (position === currentPage || !page || page.error)
                return;
            var image = new Image();
            setSources(image, page);
            preloaded.push(image);
        });
    }

    function showCurrentPage() {
        var page = album.pages[currentPage / 2];
        if (page.error) {
            showNotice(page.error);
        } else {
            notice.hidden = true;
            pageImage.hidden = false;
            setSources(pageImage, page);
        }
        statusLabel.textContent = pageStatusText();
        preloadAround();
    }

    function setNavigationEnabled(enabled) {
        ['first', 'prev', 'next', 'last'].forEach(function (id) {
            buttons[id].disabled = !enabled;
        });
    }

    function updateNavigation() {
        setNavigationEnabled(true);
        if (currentPage === 0)
            buttons.first.disabled = buttons.prev.disabled = true;
        if (currentPage === lastPagePosition())
            buttons.next.disabled = buttons.last.disabled = true;
    }

    function turnTo(position) {
        currentPage = position;
        showCurrentPage();
        if (slideTimer === null)
            updateNavigation();
    }

    var commands = {
        first: function () { turnTo(0); },
        prev: function () { turnTo(Math.max(0, currentPage - 2)); },
        next: function () {
            turnTo(currentPage < lastPagePosition() ? currentPage + 2 : currentPage);
        },
        last: function () { turnTo(lastPagePosition()); },
        slide: function () {
            if (slideTimer === null) {
                setNavigationEnabled(false);
                slideTimer = window.setInterval(slideTick, kSlideIntervalMs);
            } else {
                window.clearInterval(slideTimer);
                slideTimer = null;
                updateNavigation();
            }
            buttons.slide.setAttribute('aria-pressed', slideTimer === null ? 'false' : 'true');
        },
        fullLeft: function () { enlargeSide(0, false); },
        fullRight: function () { enlargeSide(1, false); }
    };

    function slideTick() {
        if (currentPage === lastPagePosition())
            commands.first();
        else
            commands.next();
    }

    // A page command runs only while its button is enabled, as a menu short-cut does.
    function run(id) {
        if (!buttons[id].disabled)
            commands[id]();
    }

    function isEnlarged() {
        return !enlarged.hidden;
    }

    function enlargeSide(side, fromPointer) {
        var page = album.pages[currentPage / 2];
        var shown = page && page.photos[side];
        if (!shown || !shown.url || (fromPointer && shown.placeholder))
            return;
        photo.src = shown.url;
        enlarged.hidden = false;
    }

    function closeEnlarged() {
        enlarged.hidden = true;
        photo.removeAttribute('src');
    }

    // Fits the page into the area above the tool bar, keeping its proportions.
    function fit() {
        var width = stage.clientWidth;
        var height = stage.clientHeight;
        scale = Math.min(width / album.pageWidth, height / album.pageHeight);
        if (!(scale > 0))
            scale = 1;
        var shownWidth = album.pageWidth * scale;
        var shownHeight = album.pageHeight * scale;
        pageImage.style.width = shownWidth + 'px';
        pageImage.style.height = shownHeight + 'px';
        pageImage.style.left = Math.floor((width - shownWidth) / 2) + 'px';
        pageImage.style.top = Math.floor((height - shownHeight) / 2) + 'px';
        pageImage.sizes = fittedWidth() + 'px';
    }

    function onKeyDown(event) {
        if (isEnlarged()) {
            if (event.key === 'Enter' || event.key === 'Escape')
                event.preventDefault();
            return;
        }
        var withCtrl = event.ctrlKey || event.metaKey;
        var id = null;
        if (event.key === 'ArrowRight')
            id = withCtrl ? 'fullRight' : 'next';
        else if (event.key === 'ArrowLeft')
            id = withCtrl ? 'fullLeft' : 'prev';
        else if (event.key === 'Home' && !withCtrl)
            id = 'first';
        else if (event.key === 'End' && !withCtrl)
            id = 'last';
        else if ((event.key === ' ' || event.key === 'Spacebar') && !withCtrl)
            id = 'slide';
        if (id === null)
            return;
        event.preventDefault();
        run(id);
    }

    function onKeyUp(event) {
        if (isEnlarged() && (event.key === 'Enter' || event.key === 'Escape')) {
            event.preventDefault();
            closeEnlarged();
        }
    }

    // Which photo of the page a point of the page picture is over: 0 left, 1 right, -1 none
    // (the middle column and the top row belong to neither half).
    function sideAt(event) {
        var rect = pageImage.getBoundingClientRect();
        var x = Math.floor((event.clientX - rect.left) / scale);
        var y = Math.floor((event.clientY - rect.top) / scale);
        var half = Math.floor(album.pageWidth / 2);
        if (y <= 0 || y >= album.pageHeight)
            return -1;
        if (x > 0 && x < half)
            return 0;
        if (x > half && x < album.pageWidth)
            return 1;
        return -1;
    }

    var touchStart = null;

    function onTouchStart(event) {
        touchStart = event.touches.length === 1 ?
            { x: event.touches[0].clientX, y: event.touches[0].clientY } : null;
    }

    function onTouchEnd(event) {
        if (touchStart === null || event.changedTouches.length !== 1)
            return;
        var dx = event.changedTouches[0].clientX - touchStart.x;
        var dy = event.changedTouches[0].clientY - touchStart.y;
        touchStart = null;
        if (isEnlarged() || Math.abs(dx) < kSwipeMinPx || Math.abs(dx) <= Math.abs(dy))
            return;
        if (event.cancelable)
            event.preventDefault(); // no click or zoom after the swipe
        run(dx < 0 ? 'next' : 'prev'); // the page is pushed aside as in a book
    }

    function start() {
        if (!album || !album.pages) {
            showNotice('Не найдены данные альбома (папка web-album рядом с index.html).');
            return;
        }
        var toolBarHeight = album.toolBarHeight + 'px';
        toolbar.style.height = toolBarHeight;
        stage.style.bottom = toolBarHeight;
        sizesLabel.textContent = album.sizeText;
        fit();
        window.addEventListener('resize', fit);
        Object.keys(buttons).forEach(function (id) {
            buttons[id].addEventListener('click', function () {
                run(id);
            });
        });
        document.addEventListener('keydown', onKeyDown);
        document.addEventListener('keyup', onKeyUp);
        pageImage.addEventListener('dblclick', function (event) {
            var side = sideAt(event);
            if (side >= 0)
                enlargeSide(side, true);
        });
        enlarged.addEventListener('dblclick', closeEnlarged);
        stage.addEventListener('touchstart', onTouchStart, { passive: true });
        stage.addEventListener('touchend', onTouchEnd);
        if (photoCount() === 0) {
            setNavigationEnabled(false);
            statusLabel.textContent = pageStatusText().replace('страница 1 из 0', 'страниц нет');
            showNotice('В альбоме нет фотографий.');
            return;
        }
        showCurrentPage();
        updateNavigation();
    }

    start();
})();
